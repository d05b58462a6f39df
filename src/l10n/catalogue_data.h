#pragma once

// Tables generated from the message definitions (catalogue_data.cpp in the build tree).

namespace tarvo::l10n {

struct ArgInfo {
    const char16_t *name;
    bool isNumber;
};

struct MessageInfo {
    const char *key;
    int argOffset;
    int argCount;
};

extern const int kMessageCount;
extern const MessageInfo kMessages[];
extern const ArgInfo kArgs[];

} // namespace tarvo::l10n
