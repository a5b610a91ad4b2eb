// The seven-digit score display Label1 (the number it stands for, its caption and the count-up of Timer1) and
// the captions of the per-kind counters Label2.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tresvin::display {

// The number the display shows for a score after levelNo cleared levels: the score's digits followed by the
// level digit (1234 after 2 levels: 12342). A negative score keeps its minus sign in front of the same digits
// (-60 after 3 levels: -603): the display writes digits side by side, where the best-score table ranks the
// number 10 x score + level digit (scores::displayedScore, -597). Wide enough for every 32-bit score.
std::int64_t scoreDigitsWithLevel(std::int32_t score, int levelNo);

// The seven characters that show a value: its last seven digits with leading zeros ("0012342"); a negative
// value is a minus sign and its last six digits ("-000603").
std::string scoreCaption(std::int64_t value);

// The step by which the display moves towards its target when `gap` is still missing:
// 1000 above 2000, 100 above 200, 10 above 20, else 1.
std::int64_t countUpStep(std::int64_t gap);

// The caption of a per-kind counter: the count in decimal, or "PASS" when none is left.
std::string counterCaption(int count);

// One tick of the count-up from the shown value towards the target: the next value to show, or nothing when
// the display has reached the target and the timer stops. A display above its target drops to it at once.
std::optional<std::int64_t> countUpTick(std::int64_t shown, std::int64_t target);

}  // namespace tresvin::display
