#include "platform/film_profile_meta.h"

#include "platform/profile_file_kind.h"

namespace velotone {

namespace {

const platform::ProfileFileKind film_profile_file{
    .attribute_prefix = "Xmp.Velotone.mlutAttributes.undo[1]/rdf:",
    .cache_prefix = "mlut_",
    .payload_indexes = 3,
    .single_payload = false,
    .not_found_message = "mlut xmp file %s could not be opened or found",
    .parse_message = "mlut xmp file %s could not be parsed",
    .cache_message = "mlut xmp file %s could not be writen to cache: %s",
};

}  // namespace

FilmProfileMeta::FilmProfileMeta() : FilmProfileMeta(std::string(), std::string()) {}

FilmProfileMeta::FilmProfileMeta(const std::string& path, const std::string& cache_folder)
    : ProfileFile(film_profile_file, path, cache_folder) {}

std::string FilmProfileMeta::cache_lut_path(int32_t index) const { return cache_payload_path(index); }

const std::vector<std::string>& FilmProfileMeta::get_attribute_names() {
    static const std::vector<std::string> names{
        "nsid",
        "nscaption",
        "nsdescription",
        "nsrevision",
        "nscolorType",
        "nsISOIndex",
        "nsexpandBlendingMode",
        "nsexpandImpact",
        "nsauthor",
        "nsmaintainer",
        "nslutSize",
        "nsfilmType",
        "nslutType",
        "nsisPrinted",
        "nsisPrintMedia",
        "nsisPhotoEnabled",
        "nsisVideoEnabled",
        "nstags",
        "serial",
        "datetime",
    };
    return names;
}

std::string FilmProfileMeta::get_id() const {
    if (has_attribute("nsid")) return text_attribute("nsid");
    if (std::string caption = get_caption(); !caption.empty()) return caption;
    return get_file_name();
}

std::string FilmProfileMeta::get_caption() const { return text_attribute("nscaption"); }
std::string FilmProfileMeta::get_description() const { return text_attribute("nsdescription"); }
std::string FilmProfileMeta::get_tags() const { return text_attribute("nstags"); }
std::string FilmProfileMeta::get_author() const { return text_attribute("nsauthor"); }
std::string FilmProfileMeta::get_maintainer() const { return text_attribute("nsmaintainer"); }
int32_t FilmProfileMeta::get_revision() const { return integer_attribute("nsrevision", 0); }
int32_t FilmProfileMeta::get_color_type() const { return integer_attribute("nscolorType", 0); }
int32_t FilmProfileMeta::get_film_type() const { return integer_attribute("nsfilmType", 0); }
int32_t FilmProfileMeta::get_iso_index() const { return integer_attribute("nsISOIndex", 100); }
int32_t FilmProfileMeta::get_expand_blending_mode() const { return integer_attribute("nsexpandBlendingMode", 0); }
float FilmProfileMeta::get_expand_impact() const { return float_attribute("nsexpandImpact", 1.0f); }
time_t FilmProfileMeta::get_datetime() const { return time_attribute("datetime"); }
bool FilmProfileMeta::is_printed() const { return flag_attribute("nsisPrinted"); }
bool FilmProfileMeta::is_print_media() const { return flag_attribute("nsisPrintMedia"); }
bool FilmProfileMeta::is_photo_enabled() const { return flag_attribute("nsisPhotoEnabled"); }
bool FilmProfileMeta::is_video_enabled() const { return flag_attribute("nsisVideoEnabled"); }

}  // namespace velotone
