#pragma once

// Everything a plug-in written on the Support library includes.

#include "ofx/support/exceptions.h"
#include "ofx/support/host_suites.h"
#include "ofx/support/image_effect.h"
#include "ofx/support/image_effect_descriptor.h"
#include "ofx/support/image_processor.h"
#include "ofx/support/multi_thread.h"
#include "ofx/support/param_descriptors.h"
#include "ofx/support/params.h"
#include "ofx/support/plugin_factory.h"
#include "ofx/support/types.h"
