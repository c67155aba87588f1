#pragma once

// Tool profiles: named presets of a tool's settings that the bundle carries
// as JSON lists, one folder per tool below "/Contents/Resources/profiles/",
// read once per process.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "states/bloom.h"
#include "states/bundle_paths.h"
#include "states/film_breath.h"
#include "states/film_damage.h"
#include "states/gate_weave.h"
#include "states/grain.h"
#include "states/halation.h"

namespace velotone::states {

// Each tool's folder name and the group its lists are filed under.
inline constexpr char BloomProfileName[] = "bloom";
inline constexpr char BloomProfileGroup[] = "film";
inline constexpr char FilmBreathProfileName[] = "film_breath";
inline constexpr char FilmBreathProfileGroup[] = "film";
inline constexpr char FilmDamageProfileName[] = "damage";
inline constexpr char FilmDamageProfileGroup[] = "dirt";
inline constexpr char GateWeaveProfileName[] = "gate_weave";
inline constexpr char GateWeaveProfileGroup[] = "film";
inline constexpr char GrainProfileName[] = "grain";
inline constexpr char GrainProfileGroup[] = "film";
inline constexpr char HalationProfileName[] = "halation";
inline constexpr char HalationProfileGroup[] = "film";

namespace detail {

// One profile: its label, its id within the list and the tool's settings.
template <class T>
struct ProfileItem {
    std::string name;
    std::string id;
    T profile;
    // A bad preset: a slider range of its record turned round (min above
    // max where the record's range runs upwards). The list drops it.
    bool refused = false;

    // "name", "id", "profile" (the tool record in its JSON form).
    template <class Archive>
    void load(Archive& archive, std::uint32_t version);
};

// One list of a tool's profiles, in file order.
template <class Item, const char* Name, const char* Group>
struct ProfileList {
    static constexpr const char* tool_name = Name;
    static constexpr const char* group = Group;

    std::int32_t revision = 1;  // kept as the file gives it
    std::string name = Name;
    std::string group_name = Group;
    std::string default_id;  // may be empty: the context then picks the first profile
    std::vector<Item> profiles;
    // string_hash of each profile id -> its position in `profiles` (the later
    // one for equal ids). Built after a complete read; empty otherwise.
    std::map<std::uint64_t, std::int64_t> id_index;

    // "name", "group_name", "revision", "default_id", "profiles".
    template <class Archive>
    void load(Archive& archive, std::uint32_t version);
    void build_id_index();
};

}  // namespace detail

using BloomProfileItem = detail::ProfileItem<Bloom>;
using BloomProfileList = detail::ProfileList<BloomProfileItem, BloomProfileName, BloomProfileGroup>;
using FilmBreathProfileItem = detail::ProfileItem<FilmBreath>;
using FilmBreathProfileList = detail::ProfileList<FilmBreathProfileItem, FilmBreathProfileName, FilmBreathProfileGroup>;
using FilmDamageProfileItem = detail::ProfileItem<FilmDamage>;
using FilmDamageProfileList = detail::ProfileList<FilmDamageProfileItem, FilmDamageProfileName, FilmDamageProfileGroup>;
using GateWeaveProfileItem = detail::ProfileItem<GateWeave>;
using GateWeaveProfileList = detail::ProfileList<GateWeaveProfileItem, GateWeaveProfileName, GateWeaveProfileGroup>;
using GrainProfileItem = detail::ProfileItem<Grain>;
using GrainProfileList = detail::ProfileList<GrainProfileItem, GrainProfileName, GrainProfileGroup>;
using HalationProfileItem = detail::ProfileItem<Halation>;
using HalationProfileList = detail::ProfileList<HalationProfileItem, HalationProfileName, HalationProfileGroup>;

// The profile list type of a tool record: ProfileListOf<T>::type.
BloomProfileList profile_list_of(const Bloom*);
FilmBreathProfileList profile_list_of(const FilmBreath*);
FilmDamageProfileList profile_list_of(const FilmDamage*);
GateWeaveProfileList profile_list_of(const GateWeave*);
GrainProfileList profile_list_of(const Grain*);
HalationProfileList profile_list_of(const Halation*);
template <class T>
struct ProfileListOf {
    using type = decltype(profile_list_of(static_cast<const T*>(nullptr)));
};

// Variant id -> the tool's list, for each variant whose file could be opened.
template <class T>
using ProfileRepository = std::map<std::int32_t, typename ProfileListOf<T>::type>;

// The variants of a tool's lists: -1 the plain list, then the optional
// 0 "cinematic" and 1 "photo" lists.
struct ProfileVariant {
    std::int32_t id;
    std::string name;
};
const std::vector<ProfileVariant>& profile_variants();

// <bundle>/Contents/Resources/profiles/<tool>/index_[<variant>_]<group>.json
std::string profile_list_path(const std::string& bundle_path, const char* tool_name, const char* group,
                              const ProfileVariant& variant);

// Reads a tool's lists from a bundle. A file that cannot be opened gives no
// entry; a file that fails to read gives a list that keeps what was read
// before the failure and an empty id index. A bad preset is left out of its
// list. Never fails as a whole.
template <class T>
ProfileRepository<T> load_profile_repository(const std::string& bundle_path = ofx::plugin_bundle_path());

// The process-wide repository of a tool, read from the plug-in's bundle on
// first use and unchanged afterwards.
template <class T>
const ProfileRepository<T>& profile_repository();

}  // namespace velotone::states
