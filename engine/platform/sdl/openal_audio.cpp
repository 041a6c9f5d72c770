/*
 * Plays decoded clips through OpenAL, handing out plain integers for clips and voices. A clip id
 * is an index into a list that only grows until the destructor, so ids stay valid; a voice id
 * comes from a counter and is not reused. The voice controls look up their source through
 * sourceOf, where 0 stands for both an unknown voice and one that got no source, and then do
 * nothing. open must succeed first, because the al calls act on the context it makes current.
 */
#include "engine/platform/sdl/openal_audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/platform/sdl/clip_decoder.h"

namespace sorvane {

namespace {

// The header stores the device and context as void*, which keeps OpenAL's types out of it; these
// two casts bring the types back.
ALCdevice* dev(void* p) {
  return static_cast<ALCdevice*>(p);
}
ALCcontext* ctx(void* p) {
  return static_cast<ALCcontext*>(p);
}

// Opens the default device with standard error caught meanwhile: without a sound card ALSA and
// OpenAL Soft print a dozen lines of their own there, where the caller's one line says it all.
// Other lines written meanwhile are passed on. OpenAL Soft's ALSOFT_LOGFILE still gets its log.
ALCdevice* openDeviceQuietly() {
#ifdef __EMSCRIPTEN__
  return alcOpenDevice(nullptr);  // the browser's audio prints nothing of its own
#else
  // Libraries write to the descriptor itself, so descriptor 2 is pointed at a temporary file while
  // the device opens. A file cannot fill up and block the writer as an unread pipe could. If the
  // file or the duplicate cannot be had, the device is opened with its messages showing.
  std::FILE* caught = std::tmpfile();
  const int saved = caught ? dup(STDERR_FILENO) : -1;
  if (saved < 0) {
    if (caught) std::fclose(caught);
    return alcOpenDevice(nullptr);
  }
  // Text already buffered must reach the real standard error before the switch; the second flush
  // likewise sends text buffered meanwhile to the file before switching back.
  std::fflush(stderr);
  dup2(fileno(caught), STDERR_FILENO);
  ALCdevice* d = alcOpenDevice(nullptr);
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  // The duplicated descriptor shares its file offset with caught, so after the writes it stands at
  // the end and reading must start over.
  std::rewind(caught);
  char line[1024];
  while (std::fgets(line, sizeof line, caught))
    if (std::strncmp(line, "ALSA lib ", 9) != 0 && std::strncmp(line, "AL lib: ", 8) != 0)
      std::fputs(line, stderr);
  std::fclose(caught);
  return d;
#endif
}

}  // namespace

std::unique_ptr<OpenAlAudio> OpenAlAudio::open(std::string& why) {
  ALCdevice* d = openDeviceQuietly();
  if (!d) {
    why = "no OpenAL output device";
    return nullptr;
  }
  ALCcontext* c = alcCreateContext(d, nullptr);
  if (!c || !alcMakeContextCurrent(c)) {
    why = "OpenAL context failed";
    // The context goes before its device, since alcCloseDevice refuses a device that still has
    // contexts.
    if (c) alcDestroyContext(c);
    alcCloseDevice(d);
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<OpenAlAudio> a(new OpenAlAudio());
  a->device_ = d;
  a->context_ = c;
  return a;
}

// Sources go before buffers because OpenAL will not delete a buffer still attached to a source.
// The context is then made non-current before it is destroyed, and the device closes last.
OpenAlAudio::~OpenAlAudio() {
  for (auto& [v, s] : voices_)
    if (s) {
      alSourceStop(s);
      alDeleteSources(1, &s);
    }
  for (Clip& c : clips_)
    if (c.buffer) alDeleteBuffers(1, &c.buffer);
  alcMakeContextCurrent(nullptr);
  if (context_) alcDestroyContext(ctx(context_));
  if (device_) alcCloseDevice(dev(device_));
}

std::string OpenAlAudio::deviceName() const {
  const ALCchar* n = alcGetString(dev(device_), ALC_DEVICE_SPECIFIER);
  return n ? n : "";
}

// Only successes are remembered, so a path that failed is tried again on the next call. The key is
// the path as written: two spellings of one file give two clips.
int OpenAlAudio::loadClip(const std::string& path) {
  if (auto it = by_path_.find(path); it != by_path_.end()) return it->second;
  DecodedClip decoded;
  if (!decodeClip(path, decoded)) return -1;
  const int id = addClip(decoded);
  if (id >= 0) by_path_[path] = id;
  return id;
}

int OpenAlAudio::addClip(const DecodedClip& clip) {
  if (clip.samples.empty() || clip.channels < 1 || clip.channels > 2) return -1;
  ALuint buffer = 0;
  // Clears any error left by an earlier call, so the check below speaks for these calls alone.
  alGetError();
  alGenBuffers(1, &buffer);
  // OpenAL copies the samples, so the caller may free the clip afterwards. The size is in bytes:
  // one second of stereo at 44100 Hz is 88,200 samples, or 176,400 bytes.
  alBufferData(buffer, clip.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
               clip.samples.data(), static_cast<ALsizei>(clip.samples.size() * sizeof(int16_t)),
               clip.rate);
  if (alGetError() != AL_NO_ERROR) {
    if (buffer) alDeleteBuffers(1, &buffer);
    return -1;
  }
  clips_.push_back({buffer, clip.seconds()});
  return static_cast<int>(clips_.size()) - 1;
}

float OpenAlAudio::clipLength(int clip) const {
  return clip >= 0 && clip < static_cast<int>(clips_.size()) ? clips_[clip].length : 0;
}

int OpenAlAudio::createVoice() {
  ALuint s = 0;
  alGetError();
  alGenSources(1, &s);
  if (alGetError() != AL_NO_ERROR) s = 0;            // out of sources: this voice stays silent
  if (s) alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);  // no 3D placement: every voice plays centred
  // The voice is registered even without a source, so the caller gets a usable id either way.
  voices_[next_voice_] = s;
  return next_voice_++;
}

void OpenAlAudio::destroyVoice(int voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  if (ALuint s = it->second) {
    alSourceStop(s);
    alDeleteSources(1, &s);
  }
  voices_.erase(it);
}

unsigned OpenAlAudio::sourceOf(int voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? 0 : it->second;
}

void OpenAlAudio::play(int voice, int clip, bool loop) {
  const ALuint s = sourceOf(voice);
  if (!s) return;
  // Stopping comes first because OpenAL rejects a new buffer on a playing source. It also means
  // that an invalid clip id silences the voice.
  alSourceStop(s);
  if (clip < 0 || clip >= static_cast<int>(clips_.size())) return;
  alSourcei(s, AL_BUFFER, static_cast<ALint>(clips_[clip].buffer));
  alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourceRewind(s);
  alSourcePlay(s);
}

void OpenAlAudio::stop(int voice) {
  if (const ALuint s = sourceOf(voice)) {
    alSourceStop(s);
    alSourceRewind(s);
  }
}

// Values outside 0 to 1 are clamped, so 1.5 plays at full gain, not louder.
void OpenAlAudio::setVolume(int voice, float volume) {
  if (const ALuint s = sourceOf(voice)) alSourcef(s, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
}

// OpenAL needs a pitch above zero; the clamp turns 0 into 0.25 and holds anything above 4 at 4.
void OpenAlAudio::setPitch(int voice, float pitch) {
  if (const ALuint s = sourceOf(voice)) alSourcef(s, AL_PITCH, std::clamp(pitch, 0.25f, 4.0f));
}

bool OpenAlAudio::isPlaying(int voice) const {
  const ALuint s = sourceOf(voice);
  if (!s) return false;
  // Starts as stopped, so a failed query reads as not playing. A source that is paused or was
  // never started also gives false.
  ALint state = AL_STOPPED;
  alGetSourcei(s, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

// Seconds into the clip, not time elapsed: at pitch 2 it advances two seconds for each real one.
float OpenAlAudio::position(int voice) const {
  const ALuint s = sourceOf(voice);
  if (!s) return 0;
  ALfloat sec = 0;
  alGetSourcef(s, AL_SEC_OFFSET, &sec);
  return sec;
}

void OpenAlAudio::update(double) {
  // OpenAL mixes on its own thread; nothing to advance per frame.
}

// Reads back the clamped value. 0 means there is no source, since setPitch cannot go below 0.25;
// in sourceGain 0 may also be a muted voice.
float OpenAlAudio::sourcePitch(int voice) const {
  ALfloat v = 0;
  if (const ALuint s = sourceOf(voice)) alGetSourcef(s, AL_PITCH, &v);
  return v;
}

float OpenAlAudio::sourceGain(int voice) const {
  ALfloat v = 0;
  if (const ALuint s = sourceOf(voice)) alGetSourcef(s, AL_GAIN, &v);
  return v;
}

bool OpenAlAudio::sourceLooping(int voice) const {
  ALint v = AL_FALSE;
  if (const ALuint s = sourceOf(voice)) alGetSourcei(s, AL_LOOPING, &v);
  return v == AL_TRUE;
}

}  // namespace sorvane
