// SDL and its image and font libraries, started for as long as this object lives.
#pragma once

#include <cstdint>

namespace eng {

class SdlLibraries {
  public:
    // `sdlFlags` are SDL_Init's (0 is enough for drawing onto surfaces, as screenshots do).
    explicit SdlLibraries(std::uint32_t sdlFlags);
    ~SdlLibraries();
    SdlLibraries(const SdlLibraries&) = delete;
    SdlLibraries& operator=(const SdlLibraries&) = delete;

    // False when SDL itself could not start (the message is on standard error).
    bool ok() const { return ok_; }

  private:
    bool ok_ = false;
    bool image_ = false;
    bool fonts_ = false;
};

}  // namespace eng
