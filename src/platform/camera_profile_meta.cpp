#include "platform/camera_profile_meta.h"

#include "platform/profile_file_kind.h"

namespace velotone {

namespace {

const platform::ProfileFileKind camera_profile_file{
    .attribute_prefix = "Xmp.Velotone.clutAttributes.undo[1]/rdf:",
    .cache_prefix = "clut_",
    .payload_indexes = 1,
    .single_payload = true,
    .not_found_message = "clut xmp file %s could not be opened or found",
    .parse_message = "clut xmp file %s could not be parsed",
    .cache_message = "clut xmp file %s could not be writen to cache: %s",
};

}  // namespace

CameraProfileMeta::CameraProfileMeta() : CameraProfileMeta(std::string(), std::string()) {}

CameraProfileMeta::CameraProfileMeta(const std::string& path, const std::string& cache_folder)
    : ProfileFile(camera_profile_file, path, cache_folder) {}

std::string CameraProfileMeta::cache_lut_path() const { return cache_payload_path(0); }

const std::vector<std::string>& CameraProfileMeta::get_attribute_names() {
    static const std::vector<std::string> names{
        "nsrevision",       "nsauthor",         "nscaption", "nsdescription", "nsmaintainer", "nslutSize",
        "nsfilmType",       "nslutType",        "nstags",    "serial",        "datetime",     "nsorder",
        "nsisPhotoEnabled", "nsisVideoEnabled", "nsid",      "nsvendor",      "nsmodel",      "nsformat",
    };
    return names;
}

std::string CameraProfileMeta::get_id() const {
    if (has_attribute("nsid")) return text_attribute("nsid");
    return get_vendor() + "-" + get_model() + "-" + get_format();
}

std::string CameraProfileMeta::get_vendor() const { return text_attribute("nsvendor"); }
std::string CameraProfileMeta::get_model() const { return text_attribute("nsmodel"); }
std::string CameraProfileMeta::get_format() const { return text_attribute("nsformat"); }
std::string CameraProfileMeta::get_caption() const { return text_attribute("nscaption"); }
std::string CameraProfileMeta::get_description() const { return text_attribute("nsdescription"); }
std::string CameraProfileMeta::get_tags() const { return text_attribute("nstags"); }
std::string CameraProfileMeta::get_author() const { return text_attribute("nsauthor"); }
std::string CameraProfileMeta::get_maintainer() const { return text_attribute("nsmaintainer"); }
int32_t CameraProfileMeta::get_revision() const { return integer_attribute("nsrevision", 0); }
int32_t CameraProfileMeta::get_order() const { return integer_attribute("nsorder", 0); }
time_t CameraProfileMeta::get_datetime() const { return time_attribute("datetime"); }
bool CameraProfileMeta::is_photo_enabled() const { return flag_attribute("nsisPhotoEnabled"); }
bool CameraProfileMeta::is_video_enabled() const { return flag_attribute("nsisVideoEnabled"); }

}  // namespace velotone
