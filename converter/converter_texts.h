#pragma once
// What logtrans says about itself stands in the text table (texts.h: Texts::converter, in
// each language); here what is the same in every language.

// The codes whose message --help lists: all of the converter's.
constexpr unsigned CONVERTER_UNUSED_CODES = 0;
