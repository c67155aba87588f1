#include <cstdarg>
#include <string>
#include <unordered_map>

#include "host/effect.h"
#include "host/suites.h"

namespace velotone::host {

namespace {

Param* find(OfxParamHandle handle) { return lookup<Param>(handle, HandleKind::Param); }

// The instance parameter behind `handle` that holds a value, or null.
Param* valued(OfxParamHandle handle) {
    Param* param = find(handle);
    return param && param->instance() && param->has_value() ? param : nullptr;
}

// The text a string read hands the plug-in: this thread's own copy of the
// value, valid until the thread reads that parameter again. Another
// thread's change to the parameter never touches it.
const char* handed_out_text(const Param& param, std::string text) {
    thread_local std::unordered_map<const Param*, std::string> copies;
    std::string& copy = copies[&param];
    copy = std::move(text);
    return copy.c_str();
}

template <class Pointer>
bool store(va_list& args, Pointer value) {
    auto* target = va_arg(args, Pointer*);
    if (!target) {
        return false;
    }
    *target = value;
    return true;
}

OfxStatus read_value(OfxParamHandle handle, const double* at_time, va_list& args) {
    Param* param = valued(handle);
    if (!param) {
        return kOfxStatErrBadHandle;
    }
    const double time = at_time ? *at_time : param->owner().effect().time();
    ParamValue value = param->value_at(time);
    bool stored = false;
    if (const auto* number = std::get_if<double>(&value)) {
        stored = store(args, *number);
    } else if (const auto* pair = std::get_if<Double2>(&value)) {
        stored = store(args, (*pair)[0]) && store(args, (*pair)[1]);
    } else if (const auto* number = std::get_if<int>(&value)) {
        stored = store(args, *number);
    } else if (const auto* flag = std::get_if<bool>(&value)) {
        stored = store(args, int(*flag));
    } else if (auto* text = std::get_if<std::string>(&value)) {
        stored = store(args, handed_out_text(*param, std::move(*text)));
    }
    return stored ? kOfxStatOK : kOfxStatErrValue;
}

OfxStatus write_value(OfxParamHandle handle, const double* at_time, va_list& args) {
    Param* param = valued(handle);
    if (!param) {
        return kOfxStatErrBadHandle;
    }
    ParamValue value = param->default_value();
    if (std::holds_alternative<double>(value)) {
        value = va_arg(args, double);
    } else if (std::holds_alternative<Double2>(value)) {
        const double x = va_arg(args, double);
        value = Double2{x, va_arg(args, double)};
    } else if (std::holds_alternative<int>(value)) {
        value = va_arg(args, int);
    } else if (std::holds_alternative<bool>(value)) {
        value = va_arg(args, int) != 0;
    } else {
        const char* text = va_arg(args, const char*);
        if (!text) {
            return kOfxStatErrValue;
        }
        value = std::string(text);
    }
    Effect& effect = param->owner().effect();
    if (at_time) {
        if (!param->set_key(*at_time, value)) {
            return kOfxStatErrValue;
        }
    } else {
        param->set_value(value, effect.time());
    }
    effect.record_change(*param);
    effect.note_plugin_change(param->name());
    return kOfxStatOK;
}

OfxStatus paramDefine(OfxParamSetHandle set_handle, const char* type, const char* name, OfxPropertySetHandle* props) {
    auto* set = lookup<ParamSet>(set_handle, HandleKind::ParamSet);
    if (!set) {
        return kOfxStatErrBadHandle;
    }
    Param* param = nullptr;
    const OfxStatus status = set->define(type, name, &param);
    if (status == kOfxStatOK && props) {
        *props = param->properties().handle();
    }
    return status;
}

OfxStatus paramGetHandle(OfxParamSetHandle set_handle, const char* name, OfxParamHandle* param_handle,
                         OfxPropertySetHandle* props) {
    auto* set = lookup<ParamSet>(set_handle, HandleKind::ParamSet);
    if (!set) {
        return kOfxStatErrBadHandle;
    }
    if (!name || !param_handle) {
        return kOfxStatErrValue;
    }
    Param* param = set->find(name);
    if (!param) {
        return kOfxStatErrUnknown;
    }
    *param_handle = param->handle();
    if (props) {
        *props = param->properties().handle();
    }
    return kOfxStatOK;
}

OfxStatus paramSetGetPropertySet(OfxParamSetHandle set_handle, OfxPropertySetHandle* props) {
    auto* set = lookup<ParamSet>(set_handle, HandleKind::ParamSet);
    if (!set) {
        return kOfxStatErrBadHandle;
    }
    if (!props) {
        return kOfxStatErrValue;
    }
    *props = set->properties().handle();
    return kOfxStatOK;
}

OfxStatus paramGetPropertySet(OfxParamHandle handle, OfxPropertySetHandle* props) {
    Param* param = find(handle);
    if (!param) {
        return kOfxStatErrBadHandle;
    }
    if (!props) {
        return kOfxStatErrValue;
    }
    *props = param->properties().handle();
    return kOfxStatOK;
}

OfxStatus paramGetValue(OfxParamHandle handle, ...) {
    va_list args;
    va_start(args, handle);
    const OfxStatus status = read_value(handle, nullptr, args);
    va_end(args);
    return status;
}

OfxStatus paramGetValueAtTime(OfxParamHandle handle, OfxTime time, ...) {
    va_list args;
    va_start(args, time);
    const OfxStatus status = read_value(handle, &time, args);
    va_end(args);
    return status;
}

OfxStatus paramGetDerivative(OfxParamHandle handle, OfxTime, ...) {
    return valued(handle) ? kOfxStatErrUnsupported : kOfxStatErrBadHandle;
}

OfxStatus paramGetIntegral(OfxParamHandle handle, OfxTime, OfxTime, ...) {
    return valued(handle) ? kOfxStatErrUnsupported : kOfxStatErrBadHandle;
}

OfxStatus paramSetValue(OfxParamHandle handle, ...) {
    va_list args;
    va_start(args, handle);
    const OfxStatus status = write_value(handle, nullptr, args);
    va_end(args);
    return status;
}

OfxStatus paramSetValueAtTime(OfxParamHandle handle, OfxTime time, ...) {
    va_list args;
    va_start(args, time);
    const OfxStatus status = write_value(handle, &time, args);
    va_end(args);
    return status;
}

OfxStatus paramGetNumKeys(OfxParamHandle handle, unsigned int* count) {
    Param* param = valued(handle);
    if (!param) {
        return kOfxStatErrBadHandle;
    }
    if (!count) {
        return kOfxStatErrValue;
    }
    *count = param->key_count();
    return kOfxStatOK;
}

OfxStatus paramGetKeyTime(OfxParamHandle handle, unsigned int nth, OfxTime* time) {
    Param* param = valued(handle);
    if (!param) {
        return kOfxStatErrBadHandle;
    }
    if (!time) {
        return kOfxStatErrValue;
    }
    const auto key = param->key_time(nth);
    if (!key) {
        return kOfxStatErrBadIndex;
    }
    *time = *key;
    return kOfxStatOK;
}

OfxStatus paramGetKeyIndex(OfxParamHandle handle, OfxTime time, int direction, int* index) {
    Param* param = valued(handle);
    if (!param) {
        return kOfxStatErrBadHandle;
    }
    if (!index) {
        return kOfxStatErrValue;
    }
    const auto found = param->key_index(time, direction);
    if (!found) {
        return kOfxStatFailed;
    }
    *index = *found;
    return kOfxStatOK;
}

OfxStatus paramDeleteKey(OfxParamHandle handle, OfxTime time) {
    Param* param = valued(handle);
    if (!param) {
        return kOfxStatErrBadHandle;
    }
    return param->delete_key(time) ? kOfxStatOK : kOfxStatErrBadIndex;
}

OfxStatus paramDeleteAllKeys(OfxParamHandle handle) {
    Param* param = valued(handle);
    if (!param) {
        return kOfxStatErrBadHandle;
    }
    param->delete_all_keys();
    return kOfxStatOK;
}

OfxStatus paramCopy(OfxParamHandle to, OfxParamHandle from, OfxTime, const OfxRangeD*) {
    return valued(to) && valued(from) ? kOfxStatErrUnsupported : kOfxStatErrBadHandle;
}

OfxStatus paramEditBegin(OfxParamSetHandle set_handle, const char* name) {
    auto* set = lookup<ParamSet>(set_handle, HandleKind::ParamSet);
    if (!set) {
        return kOfxStatErrBadHandle;
    }
    set->effect().begin_edit(name ? name : "");
    return kOfxStatOK;
}

OfxStatus paramEditEnd(OfxParamSetHandle set_handle) {
    auto* set = lookup<ParamSet>(set_handle, HandleKind::ParamSet);
    if (!set) {
        return kOfxStatErrBadHandle;
    }
    return set->effect().end_edit() ? kOfxStatOK : kOfxStatFailed;
}

constexpr OfxParameterSuiteV1 kSuite{
    paramDefine,         paramGetHandle,     paramSetGetPropertySet, paramGetPropertySet, paramGetValue,
    paramGetValueAtTime, paramGetDerivative, paramGetIntegral,       paramSetValue,       paramSetValueAtTime,
    paramGetNumKeys,     paramGetKeyTime,    paramGetKeyIndex,       paramDeleteKey,      paramDeleteAllKeys,
    paramCopy,           paramEditBegin,     paramEditEnd,
};

}  // namespace

const OfxParameterSuiteV1* parameter_suite() { return &kSuite; }

}  // namespace velotone::host
