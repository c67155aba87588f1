/*
 * Runs a picture through the enabled items of a list in the order they were added, each reading
 * what the one before it wrote, and leaves the result in the destination. Items are kernels or
 * nested filters, and a nested filter goes through the same process call with the current textures
 * as its ends. List, ends and scratch textures live behind one shared pointer, so a copied Filter
 * works on the same state.
 */
#include "gpu/filter.h"

#include <algorithm>
#include <typeinfo>

#include "gpu/kernels/pass_kernel.h"
#include "gpu/texture_holder.h"

namespace velotone {

Filter::Filter(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
               const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
               const std::string& library_path)
    : impl_(std::make_shared<impl::FilterImlp>()) {
    // Held as a bare pointer, so nothing here keeps the queue alive.
    impl_->command_queue = command_queue;
    impl_->source = source;
    impl_->destination = destination;
    // Used, like the library path, only for the plain copy in process; kernels and nested filters
    // run with their own settings.
    impl_->wait_until_completed = wait_until_completed;
    impl_->library_path = library_path;
}

Filter::~Filter() = default;

std::shared_ptr<TextureHolder> Filter::make_intermediate(TextureDesc desc, const char* which) const {
    // The descriptor came by value, so these changes do not reach the texture it was read from.
    desc.mem_flags = 8;
    desc.label = "Filter[" + get_name() + "] " + which + " texture";
    return TextureHolder::Make(impl_->command_queue, desc);
}

void Filter::process(bool in_place) {
    impl::FilterImlp& s = *impl_;
    if (!s.source) return;
    const auto copy = [&](const std::shared_ptr<TextureHolder>& from) {
        PassKernel(s.command_queue, from, s.destination, s.wait_until_completed, s.library_path).process();
    };
    // With no items the result is the source itself, copied unless both ends are the same texture
    // object.
    if (s.items.empty()) {
        if (s.source != s.destination) copy(s.source);
        return;
    }
    TextureDesc d = s.destination->get_desc();
    if (in_place) {
        s.ping = s.pong = s.destination;
    } else {
        // The intermediates take the descriptor of the end with the smaller length: lengths 4 and
        // 16 pick the source's, while 16 and 4, or a tie, keep the destination's.
        if (s.source->get_length() < s.destination->get_length()) d = s.source->get_desc();
        if (!s.ping || s.ping->get_desc() != d) s.ping = make_intermediate(d, "ping");
        // Later targets are compared with what the texture reports, which may differ from the
        // request because make_intermediate changes flags and label.
        d = s.ping->get_desc();
    }
    // Only with equal descriptors can the last step skip the intermediates; three steps then go
    // source to ping, ping to pong, pong to destination. Otherwise the last step writes an
    // intermediate and a copy follows.
    const bool same_ends = s.source->get_desc() == s.destination->get_desc();
    // The last step that runs writes the destination itself.
    const auto steps =
        std::size_t(std::count_if(s.items.begin(), s.items.end(), [](const auto& item) { return item->enabled; }));
    std::shared_ptr<TextureHolder> current = s.source;
    bool wrote_destination = false;
    std::size_t k = 0;
    for (const auto& item : s.items) {
        // Skipped items must not advance k: with on, off, on the two running steps get k 0 and 1,
        // so the second does not write the texture it reads.
        if (!item->enabled) continue;
        std::shared_ptr<TextureHolder> target = k % 2 == 0 ? s.ping : s.pong;
        if (k + 1 == steps && same_ends) {
            target = s.destination;
            wrote_destination = true;
        } else if (!target || target->get_desc() != d) {
            // Pong is made on first need, so a two-step chain with equal ends never allocates it.
            s.pong = make_intermediate(d, "pong");
            target = s.pong;
        }
        if (item->kernel)
            item->kernel->process(current, target);
        else
            item->filter->process(current, target, item->in_place);
        current = target;
        ++k;
    }
    // With every item disabled, current is still the source, so this copy also serves that case,
    // in place or not.
    if (!(in_place && k > 0) && s.destination && !wrote_destination) copy(current);
    // After an in-place run both point at the destination; kept, a later run could take it for
    // scratch space.
    s.ping.reset();
    s.pong.reset();
}

void Filter::process(const std::shared_ptr<TextureHolder>& source, const std::shared_ptr<TextureHolder>& destination,
                     bool in_place) {
    // The ends stay set after the run, so a later process() uses them again.
    set_source(source);
    set_destination(destination);
    process(in_place);
}

void Filter::process() { process(false); }

void Filter::process(const std::shared_ptr<TextureHolder>& source, const std::shared_ptr<TextureHolder>& destination) {
    process(source, destination, false);
}

const std::shared_ptr<TextureHolder>& Filter::get_source() const { return impl_->source; }
const std::shared_ptr<TextureHolder>& Filter::get_destination() const { return impl_->destination; }
void Filter::set_source(const std::shared_ptr<TextureHolder>& source) { impl_->source = source; }
void Filter::set_destination(const std::shared_ptr<TextureHolder>& destination) { impl_->destination = destination; }

Filter& Filter::add(const std::shared_ptr<Kernel>& kernel, bool enabled, bool in_place) {
    // One of the two pointers stays null: process runs the kernel if there is one, else the
    // filter.
    impl_->items.push_back(std::make_shared<impl::Item>(impl::Item{kernel, nullptr, enabled, in_place}));
    return *this;
}

Filter& Filter::add(const std::shared_ptr<Filter>& filter, bool enabled, bool in_place) {
    impl_->items.push_back(std::make_shared<impl::Item>(impl::Item{nullptr, filter, enabled, in_place}));
    return *this;
}

int Filter::index_of(const std::shared_ptr<Kernel>& kernel) const {
    // Items holding a nested filter have a null kernel, so a null argument would match them. A
    // kernel added twice is found at its first place only.
    if (!kernel) return -1;
    for (std::size_t i = 0; i < impl_->items.size(); ++i)
        if (impl_->items[i]->kernel == kernel) return int(i);
    return -1;
}

int Filter::index_of(const std::shared_ptr<Filter>& filter) const {
    if (!filter) return -1;
    for (std::size_t i = 0; i < impl_->items.size(); ++i)
        if (impl_->items[i]->filter == filter) return int(i);
    return -1;
}

bool Filter::is_enabled(int index) const {
    // The sign test comes before the cast, so the -1 of a failed index_of gives false.
    return index >= 0 && std::size_t(index) < impl_->items.size() && impl_->items[index]->enabled;
}
bool Filter::is_enabled(const std::shared_ptr<Kernel>& kernel) const { return is_enabled(index_of(kernel)); }
bool Filter::is_enabled(const std::shared_ptr<Filter>& filter) const { return is_enabled(index_of(filter)); }

bool Filter::set_enabled(int index, bool enabled) {
    if (index < 0 || std::size_t(index) >= impl_->items.size()) return false;
    impl_->items[index]->enabled = enabled;
    return true;
}
bool Filter::set_enabled(const std::shared_ptr<Kernel>& kernel, bool enabled) {
    return set_enabled(index_of(kernel), enabled);
}
bool Filter::set_enabled(const std::shared_ptr<Filter>& filter, bool enabled) {
    return set_enabled(index_of(filter), enabled);
}

Expected<std::shared_ptr<Kernel>> Filter::get_kernel(int index) const {
    if (index < 0 || std::size_t(index) >= impl_->items.size()) return unexpected_error(Error(603, ""));
    return impl_->items[index]->kernel;
}

std::string Filter::get_name() const { return name.empty() ? typeid(Filter).name() : name; }

const void* Filter::get_command_queue() const { return impl_->command_queue; }

}  // namespace velotone
