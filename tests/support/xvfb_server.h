// A private X server for window tests: Xvfb on a display number it picks itself, with its
// screen kept in a file so the test can read back what a real window shows.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class XvfbServer {
  public:
    static bool Available();
    // Starts the server; false (with the reason) when it does not come up.
    bool Start(int width, int height, std::string& whyNot);
    // Ends the server and removes its files; the destructor does it too, but a test that
    // gives up with _Exit runs no destructors.
    void Stop();
    ~XvfbServer() { Stop(); }
    const std::string& DisplayName() const { return display_; }

    // The screen as 0xRRGGBB per pixel, read from the server's frame-buffer file.
    bool ReadScreen(int& width, int& height, std::vector<std::uint32_t>& pixels) const;

  private:
    pid_t pid_ = -1;
    std::string display_;
    std::string directory_;
};
