#pragma once
// The programs' console text is code page 437 (the umlauts of the German texts); text for
// readers of UTF-8 (terminals, JSON, the web page) is converted at the boundary.
#include <string>
#include <string_view>

// Every byte as the character code page 437 gives it, in UTF-8; bytes below 0x80 stay.
std::string utf8FromCp437(std::string_view text);
