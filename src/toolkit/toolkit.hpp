// The window toolkit: one include for all of it.
#pragma once

#include "toolkit/app.hpp"
#include "toolkit/desktop.hpp"
#include "toolkit/dialogs.hpp"
#include "toolkit/element.hpp"
#include "toolkit/picture.hpp"
#include "toolkit/reveal.hpp"
#include "toolkit/window.hpp"
