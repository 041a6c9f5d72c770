// Without an output device, ALSA's and OpenAL Soft's own error lines stay off standard error while
// the device is opened; a line of anyone else's written meanwhile still gets there.
#ifdef SORVANE_HAVE_SDL

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/sdl/openal_audio.h"
#include "support/test_world.h"

namespace sorvane {
namespace {

// OpenAL Soft picks its backends once per process, so the device is opened in a child; what the
// child wrote to standard error comes back. (A child of a process whose OpenAL already chose
// the null output opens that one: the case then skips. ctest runs each case in its own process.)
std::string standardErrorOfOpening(const std::string& alsa_config) {
  int err[2];
  if (pipe2(err, O_CLOEXEC) != 0) return "pipe failed";
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(err[1], STDERR_FILENO);
    setenv("ALSOFT_DRIVERS", "alsa", 1);
    setenv("ALSA_CONFIG_PATH", alsa_config.c_str(), 1);  // no "default" device in it
    std::string why;
    const bool opened = OpenAlAudio::open(why) != nullptr;
    std::fprintf(stderr, "opened=%d\n", opened ? 1 : 0);
    std::fflush(stderr);
    _exit(0);
  }
  close(err[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(n));
  close(err[0]);
  waitpid(pid, nullptr, 0);
  return text;
}

TEST(OpenAlQuiet, NoSoundCardLeavesNoLinesOfTheAudioLibraries) {
  const std::string config = test::tempDir("audio-quiet") + "/asound.conf";
  std::FILE* f = std::fopen(config.c_str(), "w");
  ASSERT_TRUE(f);
  std::fputs("# no devices\n", f);
  std::fclose(f);
  const std::string err = standardErrorOfOpening(config);
  if (err.find("opened=1") != std::string::npos) GTEST_SKIP() << "a device opened anyway";
  EXPECT_NE(err.find("opened=0"), std::string::npos) << err;
  EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
  EXPECT_EQ(err.find("AL lib:"), std::string::npos) << err;
}

}  // namespace
}  // namespace sorvane

#endif  // SORVANE_HAVE_SDL
