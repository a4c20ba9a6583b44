// A Node addon with the web module's verification in machine code: verify(bytes, name,
// keys) calls verifyForWeb (web/web_run.h) natively and returns its exit code, so that
// bench/wasm_alternate.js can alternate the native call with the module's call in one
// Node process, one call after the other on the same processor at the same moment.
// Built only in a tree of position-independent code (bench/wasm_vs_native makes one).
#include <string>
#include <string_view>

#include <node_api.h>

#include "web_run.h"

namespace {

// The bytes of a Buffer or another typed array; empty when the value is neither.
std::string_view bytesOf(napi_env env, napi_value value)
{
    bool isTypedArray = false;
    if (napi_is_typedarray(env, value, &isTypedArray) != napi_ok || !isTypedArray) return {};
    napi_typedarray_type type;
    size_t length = 0;
    void* data = nullptr;
    napi_value buffer;
    size_t offset = 0;
    if (napi_get_typedarray_info(env, value, &type, &length, &data, &buffer, &offset) != napi_ok) return {};
    if (type != napi_uint8_array) return {};
    return {static_cast<const char*>(data), length};
}

std::string textOf(napi_env env, napi_value value)
{
    size_t length = 0;
    if (napi_get_value_string_utf8(env, value, nullptr, 0, &length) != napi_ok) return {};
    std::string text(length, '\0');
    napi_get_value_string_utf8(env, value, text.data(), length + 1, &length);
    return text;
}

napi_value verify(napi_env env, napi_callback_info info)
{
    size_t count = 3;
    napi_value arguments[3];
    if (napi_get_cb_info(env, info, &count, arguments, nullptr, nullptr) != napi_ok || count != 3) {
        napi_throw_type_error(env, nullptr, "verify(bytes, name, keys)");
        return nullptr;
    }
    const std::string name = textOf(env, arguments[1]);
    const WebVerifyCall call{name, bytesOf(env, arguments[0]), {"trusted-keys.txt", bytesOf(env, arguments[2])}, false};
    const WebRun run = verifyForWeb(call);
    napi_value exitCode;
    napi_create_int32(env, run.exitCode, &exitCode);
    return exitCode;
}

}  // namespace

NAPI_MODULE_INIT()
{
    napi_value function;
    napi_create_function(env, "verify", NAPI_AUTO_LENGTH, verify, nullptr, &function);
    napi_set_named_property(env, exports, "verify", function);
    return exports;
}
