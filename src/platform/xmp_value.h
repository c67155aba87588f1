#pragma once

// The XMP library's value classes, for readers of profile attributes.
#include <exiv2/value.hpp>

#include "platform/profile_meta.h"
