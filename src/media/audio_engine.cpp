#include "media/audio_engine.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "media/midi_timing.hpp"
#include "media/wave_check.hpp"

namespace tresvin::media {

namespace {

constexpr int kBytesPerFrame = 2 * AudioEngine::kChannels;  // signed 16-bit stereo
constexpr int kBufferFrames = 1024;
constexpr int kFirstChannels = 8;
// The General MIDI soundfont, and the one Debian's alternatives point at when it is missing.
constexpr const char* kSoundfonts[] = {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2"};
// Music sits under the effects: the synthesizer's own default (0.2) is too quiet, full gain drowns them.
constexpr double kSynthGain = 0.5;
// Once a song has ended its last notes ring out this long at most.
constexpr std::uint32_t kTailMs = 3000;
// After this many buffers of nothing playing (about half a second) the device is paused: mixing silence costs
// a little CPU all the time, and a paused device wakes in time for the next sound.
constexpr int kIdleBuffersBeforePause = 22;
// A paused device still wakes for every buffer to write silence: after this much more silence it is closed,
// and the next sound opens it again before it starts.
constexpr std::chrono::milliseconds kPausedBeforeClose{2000};

std::uint32_t framesToMs(std::uint64_t frames) { return static_cast<std::uint32_t>(frames * 1000 / AudioEngine::kRate); }

bool openMixer() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  // No format changes allowed: SDL converts, so the mixer and the synthesizer always see 16-bit stereo.
  if (Mix_OpenAudioDevice(AudioEngine::kRate, AUDIO_S16SYS, AudioEngine::kChannels, kBufferFrames, nullptr, 0) == 0) {
    return true;
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

// The mixer does not tell which device it opened; it is the one device of ours that plays.
SDL_AudioDeviceID openedDevice() {
  for (SDL_AudioDeviceID id = 1; id < 64; ++id) {
    if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) return id;
  }
  return 0;
}

}  // namespace

// A WAV file, converted to the device format in memory and played on the engine's channel of its own.
class AudioEngine::WaveSound final : public Sound {
 public:
  WaveSound(AudioEngine& engine, Mix_Chunk* chunk)
      : engine_(engine), chunk_(chunk), frames_(chunk->alen / kBytesPerFrame), channel_(engine.takeChannel()) {}

  ~WaveSound() override {
    const std::lock_guard device(engine_.deviceMutex_);
    haltHeld();
    Mix_FreeChunk(chunk_);
    engine_.giveBackChannel(channel_);
  }

  std::uint32_t lengthMs() const override { return framesToMs(frames_); }
  std::uint32_t positionMs() const override { return framesToMs(currentFrame()); }

  void play() override {
    if (playing_ || position_ >= frames_ || channel_ < 0) return;
    const AudioEngine::Awake awake(engine_);
    if (!awake.ok()) return;
    // The mixer plays chunks from their start, so playing from a position plays a view that begins there.
    view_ = Mix_QuickLoad_RAW(chunk_->abuf + static_cast<std::size_t>(position_) * kBytesPerFrame,
                              (frames_ - position_) * kBytesPerFrame);
    if (view_ == nullptr) return;
    start_ = position_;
    mixedBytes_ = 0;
    Mix_UnregisterAllEffects(channel_);
    Mix_RegisterEffect(channel_, &WaveSound::countMixed, nullptr, this);
    if (Mix_PlayChannel(channel_, view_, 0) < 0) {
      Mix_UnregisterAllEffects(channel_);
      freeView();
      return;
    }
    playing_ = true;
  }

  void halt() override {
    const std::lock_guard device(engine_.deviceMutex_);
    haltHeld();
  }

  void seek(std::uint32_t ms) override {
    halt();
    position_ = std::min<std::uint64_t>(static_cast<std::uint64_t>(ms) * kRate / 1000, frames_);
  }

  bool sounding() const override { return playing_ && currentFrame() < frames_; }

 private:
  // Counts what the mixer has taken from the chunk: the play position, exact to the frame.
  static void SDLCALL countMixed(int, void*, int len, void* self) {
    static_cast<WaveSound*>(self)->mixedBytes_ += static_cast<std::uint32_t>(len);
  }

  // Under the engine's deviceMutex_.
  void haltHeld() {
    if (!playing_) return;
    // Also unregisters the counter; the audio thread has let go when it returns. A closed device has let go of
    // every channel already.
    if (engine_.device_ != 0) Mix_HaltChannel(channel_);
    position_ = currentFrame();
    playing_ = false;
    freeView();
  }

  std::uint32_t currentFrame() const {
    if (!playing_) return position_;
    return std::min(frames_, start_ + mixedBytes_.load() / kBytesPerFrame);
  }

  void freeView() {
    if (view_ != nullptr) Mix_FreeChunk(view_);
    view_ = nullptr;
  }

  AudioEngine& engine_;
  Mix_Chunk* chunk_;
  Mix_Chunk* view_ = nullptr;
  const std::uint32_t frames_;
  const int channel_;
  bool playing_ = false;
  std::uint32_t position_ = 0;  // while halted
  std::uint32_t start_ = 0;     // where the view being played begins
  std::atomic<std::uint32_t> mixedBytes_{0};
};

// A MIDI song on the engine's synthesizer. Its timing comes from the file itself, so length and position are
// right from the moment it opens; the synthesizer's player runs only while the engine renders it, which makes
// halting and resuming exact.
class AudioEngine::MidiSong final : public Sound {
 public:
  MidiSong(AudioEngine& engine, fluid_player_t* player, MidiTiming timing)
      : engine_(engine), player_(player), timing_(std::move(timing)), length_(static_cast<std::uint32_t>(timing_.lengthMs())) {}

  ~MidiSong() override {
    std::lock_guard lock(engine_.mixMutex_);
    engine_.song_ = nullptr;
    delete_fluid_player(player_);
    fluid_synth_system_reset(engine_.synth_);
  }

  std::uint32_t lengthMs() const override { return length_; }

  std::uint32_t positionMs() const override {
    if (ended_) return length_;
    const long long pending = pendingTick_;
    const long long tick = pending >= 0 ? pending : std::max(0, currentTick_.load());
    if (tick >= timing_.totalTicks()) return length_;
    return std::min(length_, static_cast<std::uint32_t>(timing_.msAt(static_cast<std::uint32_t>(tick))));
  }

  void play() override {
    const AudioEngine::Awake awake(engine_);
    std::lock_guard lock(engine_.mixMutex_);
    if (playing_ || ended_) return;
    const bool fresh = !started_;
    if (fluid_player_get_status(player_) != FLUID_PLAYER_PLAYING) fluid_player_play(player_);
    started_ = true;
    if (pendingTick_ > 0 || (pendingTick_ == 0 && !fresh)) fluid_player_seek(player_, static_cast<int>(pendingTick_));
    tailFrames_ = 0;
    rungOut_ = false;
    playing_ = true;
  }

  void halt() override {
    std::lock_guard lock(engine_.mixMutex_);
    playing_ = false;
  }

  void seek(std::uint32_t ms) override {
    std::lock_guard lock(engine_.mixMutex_);
    playing_ = false;
    const std::uint32_t tick = timing_.tickAt(ms);
    ended_ = tick >= timing_.totalTicks();
    // Applied when it plays again: the synthesizer takes one seek at a time, and only while playing.
    pendingTick_ = tick;
  }

  bool sounding() const override { return playing_ && !ended_; }

  // Audio thread, under the engine's mix lock: whether to render now.
  bool renders() const { return playing_ && !rungOut_; }

  // Audio thread, under the engine's mix lock, after rendering frames.
  void rendered(int frames) {
    // The player is the audio thread's; the window thread reads the position from here.
    currentTick_ = fluid_player_get_current_tick(player_);
    pendingTick_ = -1;
    const bool done = fluid_player_get_status(player_) == FLUID_PLAYER_DONE;
    if (!ended_) {
      ended_ = done || currentTick_ >= static_cast<int>(timing_.totalTicks());
    } else {
      tailFrames_ += static_cast<std::uint64_t>(frames);
      rungOut_ = done || tailFrames_ >= static_cast<std::uint64_t>(kTailMs) * kRate / 1000;
    }
  }

 private:
  AudioEngine& engine_;
  fluid_player_t* player_;
  const MidiTiming timing_;
  const std::uint32_t length_;
  bool started_ = false;
  std::atomic<bool> playing_{false};
  std::atomic<bool> ended_{false};
  std::atomic<long long> pendingTick_{0};
  std::atomic<int> currentTick_{0};  // the player's tick after the last rendering
  std::uint64_t tailFrames_ = 0;  // rendered since the end
  bool rungOut_ = false;          // the last notes have died away: nothing more to render
};

AudioEngine::AudioEngine() {
  audioOpen_ = openMixer();
  if (!audioOpen_) {
    // No sound device here: the game plays on silently.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    audioOpen_ = openMixer();
  }
  if (!audioOpen_) return;
  device_ = openedDevice();
  channelCount_ = Mix_AllocateChannels(kFirstChannels);
  for (int c = channelCount_ - 1; c >= 0; --c) freeChannels_.push_back(c);
  Mix_HookMusic(&AudioEngine::musicHook, this);
  // The soundfont takes a moment to load: do it now, beside whatever starts the game, not when music starts.
  synthLoader_ = std::thread([this] { loadSynth(); });
  closer_ = std::thread([this] { closeWhenSilent(); });
}

AudioEngine::~AudioEngine() {
  if (closer_.joinable()) {
    {
      const std::lock_guard lock(closerMutex_);
      closerStop_ = true;
    }
    closerWake_.notify_all();
    closer_.join();
  }
  if (synthLoader_.joinable()) synthLoader_.join();
  if (audioOpen_) {
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (synth_ != nullptr) delete_fluid_synth(synth_);
  if (settings_ != nullptr) delete_fluid_settings(settings_);
}

AudioEngine& AudioEngine::shared() {
  static AudioEngine engine;
  return engine;
}

std::string AudioEngine::driver() const {
  const char* name = SDL_GetCurrentAudioDriver();
  return name != nullptr ? name : "";
}

std::unique_ptr<Sound> AudioEngine::openWave(const std::string& path, OpenError& error) {
  error = OpenError::None;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = OpenError::FileNotFound;
    return nullptr;
  }
  if (!audioOpen_) {
    error = OpenError::NoDevice;
    return nullptr;
  }
  // Read whole (effects are short) and looked at before the mixer decodes and converts it (to the format of
  // the open device). The memory is closed here, not by the mixer: it forgets to when it does not recognise the
  // format.
  std::vector<unsigned char> bytes;
  {
    std::ifstream in(path, std::ios::binary);
    const auto size = std::filesystem::file_size(path, ec);
    if (!in || ec || size > kMaxWaveBytes) {
      error = OpenError::InvalidFile;
      return nullptr;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (!playableWave(bytes)) {
    error = OpenError::InvalidFile;
    return nullptr;
  }
  const Open open(*this);
  if (!open.ok()) {
    error = OpenError::NoDevice;
    return nullptr;
  }
  SDL_RWops* file = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  Mix_Chunk* chunk = file != nullptr ? Mix_LoadWAV_RW(file, 0) : nullptr;
  if (file != nullptr) SDL_RWclose(file);
  if (chunk == nullptr || chunk->alen < static_cast<Uint32>(kBytesPerFrame)) {
    if (chunk != nullptr) Mix_FreeChunk(chunk);
    error = OpenError::InvalidFile;
    return nullptr;
  }
  return std::make_unique<WaveSound>(*this, chunk);
}

std::unique_ptr<Sound> AudioEngine::openMidi(const std::string& path, OpenError& error) {
  error = OpenError::None;
  // The type first: opening a FIFO would wait for a writer, on the window thread.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = OpenError::FileNotFound;
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = OpenError::FileNotFound;
    return nullptr;
  }
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::optional<MidiTiming> timing = MidiTiming::read(bytes);
  if (!timing) {
    error = OpenError::InvalidFile;
    return nullptr;
  }
  if (!audioOpen_ || !ensureSynth()) {
    error = OpenError::NoDevice;
    return nullptr;
  }
  std::lock_guard lock(mixMutex_);
  if (song_ != nullptr) {
    error = OpenError::Busy;
    return nullptr;
  }
  fluid_player_t* player = new_fluid_player(synth_);
  if (player == nullptr || fluid_player_add_mem(player, bytes.data(), bytes.size()) != FLUID_OK) {
    if (player != nullptr) delete_fluid_player(player);
    error = OpenError::InvalidFile;
    return nullptr;
  }
  auto song = std::make_unique<MidiSong>(*this, player, std::move(*timing));
  song_ = song.get();
  return song;
}

bool AudioEngine::ensureSynth() {
  if (synthLoader_.joinable()) synthLoader_.join();
  return synth_ != nullptr;
}

void AudioEngine::loadSynth() {
  // The game has no log: the synthesizer keeps quiet too.
  for (int level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(level, nullptr, nullptr);
  settings_ = new_fluid_settings();
  if (settings_ != nullptr) {
    fluid_settings_setnum(settings_, "synth.sample-rate", kRate);
    fluid_settings_setnum(settings_, "synth.gain", kSynthGain);
    // Only the samples of the instruments a song selects are read into memory, not the whole soundfont.
    fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
    synth_ = new_fluid_synth(settings_);
  }
  bool loaded = false;
  if (synth_ != nullptr) {
    for (const char* font : kSoundfonts) {
      std::error_code ec;
      if (std::filesystem::is_regular_file(font, ec) && fluid_synth_sfload(synth_, font, 1) != FLUID_FAILED) {
        loaded = true;
        ++soundfontLoads_;
        break;
      }
    }
  }
  if (!loaded) {
    if (synth_ != nullptr) delete_fluid_synth(synth_);
    if (settings_ != nullptr) delete_fluid_settings(settings_);
    synth_ = nullptr;
    settings_ = nullptr;
  }
}

bool AudioEngine::openDevice() {
  if (device_ != 0) return true;
  if (!audioOpen_) return false;
  // No audio thread runs while the device is closed.
  idleBuffers_ = 0;
  paused_ = false;
  if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, kChannels, kBufferFrames, nullptr, 0) != 0) return false;
  Mix_AllocateChannels(channelCount_);
  Mix_HookMusic(&AudioEngine::musicHook, this);
  device_ = openedDevice();
  return device_ != 0;
}

void AudioEngine::closeWhenSilent() {
  std::unique_lock lock(closerMutex_);
  for (;;) {
    closerWake_.wait(lock, [this] { return closerStop_ || pausedSeen_; });
    if (closerStop_) return;
    // A sound meanwhile (it clears pausedSeen_) starts the wait again from its next pause.
    if (closerWake_.wait_for(lock, kPausedBeforeClose, [this] { return closerStop_ || !pausedSeen_; })) continue;
    pausedSeen_ = false;
    lock.unlock();
    {
      const std::lock_guard device(deviceMutex_);
      const std::uint32_t id = device_;
      if (id != 0) {
        SDL_LockAudioDevice(id);
        const bool stillPaused = paused_;
        SDL_UnlockAudioDevice(id);
        if (stillPaused) {
          Mix_CloseAudio();  // the subsystem stays: opening again is quick
          device_ = 0;
        }
      }
    }
    lock.lock();
  }
}

AudioEngine::Open::Open(AudioEngine& engine) : lock_(engine.deviceMutex_), ok_(engine.openDevice()) {}

AudioEngine::Awake::Awake(AudioEngine& engine) : open_(engine), device_(engine.device_) {
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  engine.idleBuffers_ = 0;
  if (engine.paused_) {
    engine.paused_ = false;
    SDL_PauseAudioDevice(device_, 0);
  }
  {
    const std::lock_guard lock(engine.closerMutex_);
    engine.pausedSeen_ = false;
  }
  engine.closerWake_.notify_all();
}

AudioEngine::Awake::~Awake() {
  if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

void AudioEngine::pauseWhenIdle(bool idle) {
  if (device_ == 0 || paused_) return;
  if (!idle) {
    idleBuffers_ = 0;
    return;
  }
  if (Mix_Playing(-1) > 0) {
    idleBuffers_ = 0;
    return;
  }
  if (++idleBuffers_ < kIdleBuffersBeforePause) return;
  // The audio thread itself holds the device's lock here, so nothing can start in between.
  paused_ = true;
  SDL_PauseAudioDevice(device_, 1);
  {
    const std::lock_guard lock(closerMutex_);
    pausedSeen_ = true;
  }
  closerWake_.notify_all();
}

bool AudioEngine::paused() const {
  if (!audioOpen_) return false;
  const std::uint32_t id = device_;
  return id == 0 || SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PAUSED;
}

bool AudioEngine::closed() const { return audioOpen_ && device_ == 0; }

void AudioEngine::addStream(StreamSource* source) {
  const Awake awake(*this);
  std::lock_guard lock(mixMutex_);
  streams_.push_back(source);
}

void AudioEngine::removeStream(StreamSource* source) {
  std::lock_guard lock(mixMutex_);
  std::erase(streams_, source);
}

int AudioEngine::takeChannel() {
  if (freeChannels_.empty()) {
    const int more = Mix_AllocateChannels(channelCount_ * 2);
    for (int c = more - 1; c >= channelCount_; --c) freeChannels_.push_back(c);
    channelCount_ = more;
  }
  if (freeChannels_.empty()) return -1;
  const int channel = freeChannels_.back();
  freeChannels_.pop_back();
  Mix_Volume(channel, MIX_MAX_VOLUME);
  return channel;
}

void AudioEngine::giveBackChannel(int channel) {
  if (channel >= 0) freeChannels_.push_back(channel);
}

void SDLCALL AudioEngine::musicHook(void* engine, unsigned char* stream, int len) {
  static_cast<AudioEngine*>(engine)->mix(stream, len);
}

void AudioEngine::mix(unsigned char* stream, int len) {
  const int frames = len / kBytesPerFrame;
  std::lock_guard lock(mixMutex_);
  const bool song = song_ != nullptr && song_->renders();
  pauseWhenIdle(!song && streams_.empty());
  if (!song && streams_.empty()) return;  // the mixer has cleared the buffer already
  if (mixBuffer_.size() < static_cast<std::size_t>(frames) * kChannels) mixBuffer_.resize(static_cast<std::size_t>(frames) * kChannels);
  float* mix = mixBuffer_.data();
  if (song) {
    fluid_synth_write_float(synth_, frames, mix, 0, 2, mix, 1, 2);
    song_->rendered(frames);
  } else {
    std::fill(mix, mix + frames * kChannels, 0.0f);
  }
  for (StreamSource* source : streams_) source->mixInto(mix, frames);
  auto* out = reinterpret_cast<Sint16*>(stream);
  for (int i = 0; i < frames * kChannels; ++i) {
    out[i] = static_cast<Sint16>(std::clamp(mix[i] * 32767.0f, -32768.0f, 32767.0f));
  }
}

}  // namespace tresvin::media
