#pragma once

#include "gpu/kernel.h"

namespace velotone {

// Hands the picture to the film profile tables in their domain (arguments:
// stages/color/film_normalize_arguments.h): the tables are made for the
// working encoding, so every value passes as it is, and a film path without
// a stock leaves the picture unchanged. Binds `inverse` (the way back,
// equally the identity); the base chain makes it with false.
class FilmNormalizeKernel : public Kernel {
public:
    FilmNormalizeKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                        const std::shared_ptr<TextureHolder>& destination, bool inverse,
                        bool wait_until_completed = false, const std::string& library_path = "");
    ~FilmNormalizeKernel() override;

    void setup(CommandEncoder& encoder) override;

private:
    bool inverse_;
};

}  // namespace velotone
