// Feeds arbitrary bytes to the image decoder as a whole file. A bad file must end in one refusal
// (std::invalid_argument); a decoded image must hold every byte its strides promise, which reading them
// all checks under the address sanitizer.

#include "imaging/decoded_image.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const Norvane::Imaging::DecodedImage image = Norvane::Imaging::DecodeImage({data, size});
        volatile std::uint8_t sum = 0;
        for (std::size_t i = 0; i < image.ByteCount(); ++i)
            sum = static_cast<std::uint8_t>(sum + image.pixels[i]);
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
