#pragma once

#include <string>
#include <vector>

namespace fake {

class FakeService;

// A visitor's code of the sample estate and what verifying it answers.
struct SampleVisitorCode
{
    std::string code; // 1 to 9 digits; its QR picture is tools/sample/codes/<code>.png
    std::string what; // for the README and the tools
};

// Every sample visitor code, those that verify first.
const std::vector<SampleVisitorCode> &sampleVisitorCodes();

// The owners' directory answer: `buildings` buildings of `owners` owners each
// (the first building has no name), with a few owners without a telephone
// number, with a landline, a null name or numbers as JSON numbers.
std::string sampleDirectoryAnswer(int buildings, int owners);

// Notices ("/index.php/Manage/insert"), visitor codes
// ("/index.php/System/testQRcode") and the owners' directory
// ("/index.php/Manage/getmember").
void loadDeskSamples(FakeService &service);

} // namespace fake
