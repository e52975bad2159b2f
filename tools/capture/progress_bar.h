// A one-line progress bar on standard error, drawn only when standard error is a terminal.
#pragma once

#include <cstdint>

class ProgressBar {
  public:
    ProgressBar(std::uint32_t total_frames, bool wanted);
    void show(std::uint32_t frames_done);
    void finish();

  private:
    bool enabled_;
    std::uint32_t total_;
    int last_permille_ = -1;
};
