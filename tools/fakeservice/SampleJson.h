#pragma once

#include "fakeservice/FakeService.h"

#include <string>

// What the sample answers are written with.
namespace fake {

// A 200 answer with a JSON body.
inline Reply json(const std::string &body)
{
    return Reply{200, "application/json", body};
}

// The text as a JSON string (quotes, backslashes and line breaks escaped).
inline std::string quoted(const std::string &text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

}
