/*
 * Builds the picture groups of one damage type in the constructor and afterwards only answers
 * look-ups on them. Each PNG is decoded once for its size, then put in the group of its pixel
 * count; small groups are padded with repeats until all are equally long, and each is shuffled.
 * The result is stored through a pointer to const, so copies of a PatchBundle share one unchanging
 * record.
 */
#include "stages/damage/patch_bundle.h"

#include <map>
#include <optional>
#include <random>
#include <utility>

#include "base/error.h"
#include "base/expected.h"
#include "base/log.h"
#include "gpu/texture_input.h"
#include "stages/damage/patch_repository.h"

namespace velotone {
namespace impl {

struct PatchBundleImpl {
    states::PatchState state;
    std::vector<int32_t> ids;
    // Keyed by width times height, so a 200 x 100 and a 100 x 200 picture share the group 20000.
    // The map's order is what makes group_keys ascending.
    std::map<uint64_t, std::vector<std::shared_ptr<const states::PatchImage>>> groups;
    std::vector<uint64_t> group_keys;
    uint64_t limit = 0;
};

}  // namespace impl

namespace {

struct PictureSize {
    uint64_t width;
    uint64_t height;
};

// Decodes one PNG file, as the patch texture cache will, to learn its size;
// the pixels are dropped.
Expected<PictureSize> decode_size(const std::vector<uint8_t>& png) {
    if (png.empty()) {
        return unexpected_error(Error(400, "The image data is empty"));
    }
    std::vector<uint8_t> pixels;
    std::size_t width = 0, height = 0, channels = 0;
    try {
        if (Error error =
                TextureInput::decode_image(png, TextureDesc::PixelFormat::rgba8uint, pixels, width, height, channels)) {
            return unexpected_error(error);
        }
    } catch (const std::exception& error) {
        // A decoder that throws counts as one that returns an error, so a bad picture is skipped
        // and the rest of the set is still used.
        return unexpected_error(Error(400, error.what()));
    }
    return PictureSize{width, height};
}

// Fisher-Yates from the front with an engine seeded by one value of the
// system random device: every process orders its groups differently.
template <typename T>
void shuffle(std::vector<T>& items) {
    std::random_device device("/dev/urandom");
    std::mt19937 engine(static_cast<std::mt19937::result_type>(device()));
    // Written as i + 1 < size, because size - 1 would wrap around for an empty vector. With 4
    // items and i = 1 the draw is 0 to 2, which picks one of the items 1 to 3.
    for (std::size_t i = 0; i + 1 < items.size(); ++i) {
        std::uniform_int_distribution<std::size_t> draw(0, items.size() - i - 1);
        if (const std::size_t j = draw(engine); j != 0) {
            std::swap(items[i], items[i + j]);
        }
    }
}

}  // namespace

PatchBundle::PatchBundle(const states::PatchState& state, const PatchImageSet& images, const std::vector<int32_t>& ids,
                         uint64_t limit) {
    auto bundle = std::make_shared<impl::PatchBundleImpl>();
    bundle->state = state;
    bundle->ids = ids;
    bundle->limit = limit;

    // One decode of every picture; later passes over the set reuse the sizes.
    std::vector<std::optional<PictureSize>> sizes;
    sizes.reserve(images.size());
    for (const auto& png : images) {
        auto size = decode_size(png);
        if (!size) {
            log("PatchControllerImpl error: %s", size.error().message().c_str());
            // The empty entry keeps sizes in step with images, which pass indexes together.
            sizes.emplace_back();
        } else {
            sizes.emplace_back(*size);
        }
    }

    const uint64_t type_key = patch_type_key(state.id);
    // Offers every decodable picture to its group once, in set order; a full group refuses it.
    // Running it again therefore repeats pictures from the start of the set.
    auto pass = [&] {
        for (std::size_t i = 0; i < images.size(); ++i) {
            if (!sizes[i]) {
                continue;
            }
            auto& group = bundle->groups[sizes[i]->width * sizes[i]->height];
            if (group.size() < bundle->limit) {
                group.push_back(std::make_shared<const states::PatchImage>(
                    states::PatchImage{type_key, images[i], sizes[i]->width, sizes[i]->height}));
            }
        }
    };
    auto smallest_group = [&] {
        // Starting from the limit makes an empty map report a full one, so the filling loop ends
        // at once when no picture decoded.
        uint64_t smallest = bundle->limit;
        for (const auto& [key, group] : bundle->groups) {
            smallest = std::min<uint64_t>(smallest, group.size());
        }
        return smallest;
    };

    pass();
    uint64_t largest = 0;
    for (const auto& [key, group] : bundle->groups) {
        largest = std::max<uint64_t>(largest, group.size());
    }
    // The largest group sets the common count, so no group is padded beyond it. With a limit of 10
    // and groups of 5 and 2, the limit drops to 5 and the second group grows from 2 to 4 to 5.
    bundle->limit = std::min(bundle->limit, largest);
    // This ends because a group exists only if some picture decoded into it, so each pass adds at
    // least one entry to every group still short of the limit.
    while (smallest_group() < bundle->limit) {
        pass();
    }

    for (auto& [key, group] : bundle->groups) {
        shuffle(group);
        bundle->group_keys.push_back(key);
    }
    impl_ = std::move(bundle);
}

const states::PatchState& PatchBundle::get_state() const { return impl_->state; }

std::vector<int32_t> PatchBundle::get_ids() const { return impl_->ids; }

std::vector<uint64_t> PatchBundle::get_size_keys() const { return impl_->group_keys; }

uint64_t PatchBundle::get_count(uint64_t size_key) const {
    const auto found = impl_->groups.find(size_key);
    return found == impl_->groups.end() ? 0 : found->second.size();
}

std::shared_ptr<const states::PatchImage> PatchBundle::get_patch(uint64_t size_key, uint64_t index) const {
    const auto found = impl_->groups.find(size_key);
    // The check for an empty group also protects the modulo below from a zero divisor. In a group
    // of 5, index 7 gives picture 2.
    if (found == impl_->groups.end() || found->second.empty()) {
        return {};
    }
    return found->second[index % found->second.size()];
}

}  // namespace velotone
