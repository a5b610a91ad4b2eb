// The audio engine: one SDL audio device. WAV files play through SDL2_mixer, each open file on a channel of its
// own; MIDI files are rendered by FluidSynth into the same device through the mixer's music hook, together with
// any other stream (the intro video's sound track).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct Mix_Chunk;
typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;

namespace tresvin::media {

// One open file, positioned in milliseconds.
class Sound {
 public:
  virtual ~Sound() = default;
  virtual std::uint32_t lengthMs() const = 0;
  virtual std::uint32_t positionMs() const = 0;
  // Starts or resumes from the current position; at the end it plays nothing.
  virtual void play() = 0;
  // Holds the sound where it is.
  virtual void halt() = 0;
  // Moves the position (clamped to the length) and holds the sound there.
  virtual void seek(std::uint32_t ms) = 0;
  // Playing and not yet at its end.
  virtual bool sounding() const = 0;
};

// Sound that is not a file: the engine mixes it into the music stream. Called on the audio thread.
class StreamSource {
 public:
  virtual ~StreamSource() = default;
  // Adds frames of interleaved stereo at the engine's rate into mix.
  virtual void mixInto(float* mix, int frames) = 0;
};

enum class OpenError { None, FileNotFound, InvalidFile, Busy, NoDevice };

class AudioEngine {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kChannels = 2;

  // Opens the sound device; without one, the dummy driver, so that the game plays on silently.
  AudioEngine();
  ~AudioEngine();
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;

  // The one engine of the run, opened on first use.
  static AudioEngine& shared();

  std::unique_ptr<Sound> openWave(const std::string& path, OpenError& error);
  // One song at a time: a second one while the first is open is Busy.
  std::unique_ptr<Sound> openMidi(const std::string& path, OpenError& error);

  // Streams are mixed until removed; removing waits for the audio thread to let go of it.
  void addStream(StreamSource* source);
  void removeStream(StreamSource* source);

  // The SDL audio driver in use ("pulseaudio", "alsa", "dummy", "disk" ...).
  std::string driver() const;
  // How often the soundfont has been loaded: once for the engine's whole life (or 0 without one).
  int soundfontLoads() const { return soundfontLoads_; }
  // Whether the device is paused or closed: it pauses whenever nothing has played for a moment, closes after a
  // longer silence, and wakes (reopened when closed) as a sound starts.
  bool paused() const;
  // Whether the device is closed: a paused device still wakes every buffer to write silence, a closed one not.
  bool closed() const;

 private:
  class WaveSound;
  class MidiSong;
  friend class WaveSound;
  friend class MidiSong;

  // Holds the device open (reopened when it was closed) for the mixer calls made meanwhile.
  class Open {
   public:
    explicit Open(AudioEngine& engine);
    Open(const Open&) = delete;
    Open& operator=(const Open&) = delete;
    bool ok() const { return ok_; }

   private:
    std::lock_guard<std::mutex> lock_;
    bool ok_;
  };

  // Holds the device open and its lock (the audio thread's, taken before mixMutex_), and wakes the device:
  // whatever starts while it is held is mixed from the next buffer on.
  class Awake {
   public:
    explicit Awake(AudioEngine& engine);
    ~Awake();
    Awake(const Awake&) = delete;
    Awake& operator=(const Awake&) = delete;
    bool ok() const { return device_ != 0; }

   private:
    Open open_;
    std::uint32_t device_;
  };

  static void musicHook(void* engine, unsigned char* stream, int len);
  // Audio thread: counts buffers with nothing to play (idle: no song, no stream) and pauses the device.
  void pauseWhenIdle(bool idle);
  // Under deviceMutex_: opens the mixer's device (again) with the engine's channels and music hook.
  bool openDevice();
  // The closer thread: a device paused for a while longer is closed, so that no thread wakes in silence.
  void closeWhenSilent();
  void mix(unsigned char* stream, int len);
  int takeChannel();
  void giveBackChannel(int channel);
  // The synthesizer with its soundfont, made once, on a thread of its own as the engine opens.
  void loadSynth();
  // Waits for it; false when there is no soundfont.
  bool ensureSynth();

  bool audioOpen_ = false;
  // Held while the device is opened or closed, and by every mixer call that needs it open (Open, Awake).
  std::mutex deviceMutex_;
  std::atomic<std::uint32_t> device_{0};  // the mixer's SDL device; 0 while closed
  // Under the device's lock.
  int idleBuffers_ = 0;
  bool paused_ = false;
  // The closer thread and what it waits for, under closerMutex_.
  std::thread closer_;
  std::mutex closerMutex_;
  std::condition_variable closerWake_;
  bool pausedSeen_ = false;
  bool closerStop_ = false;
  std::vector<int> freeChannels_;
  int channelCount_ = 0;
  // Made by the loader thread; used only once it has been joined.
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  std::thread synthLoader_;
  std::atomic<int> soundfontLoads_{0};

  // Shared with the audio thread under mixMutex_.
  std::mutex mixMutex_;
  std::vector<StreamSource*> streams_;
  std::vector<float> mixBuffer_;
  MidiSong* song_ = nullptr;  // the open song, rendered while it plays
};

}  // namespace tresvin::media
