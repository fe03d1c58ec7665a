// Running the whole program for a test: as the real binary, or forked from the test with
// stand-in commands registered first. Each run gets a fresh working directory.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct SessionResult {
    int status = -1;  // exit status; -1 when the program did not exit normally
    std::string out, err;
    std::string directory;  // where the program ran; files it wrote are there
    std::string File(const std::string& name) const;  // content of a file it wrote, "" if none
};

// The real program with these arguments (after "--headless --script session.script").
SessionResult RunBliv(const std::string& script, const std::vector<std::string>& arguments = {});
// The program in a child of the test: `setup` runs there first (register stand-ins).
SessionResult RunForked(const std::string& script, const std::function<void()>& setup,
                        const std::vector<std::string>& arguments = {});
// As RunForked, without "--headless": the setup names the display the window opens on.
SessionResult RunForkedInWindow(const std::string& script, const std::function<void()>& setup);

// A PNG read back as RGB.
struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    unsigned Pixel(int x, int y) const;  // 0xRRGGBB
};
bool ReadPng(const std::string& path, Image& image);

// The top window's title in a window list the run wrote to file.
std::string TopWindow(const SessionResult& run, const std::string& file);

// Lines of a message-log text (CR LF line ends), without the line ends.
std::vector<std::string> LogLines(const std::string& text);
