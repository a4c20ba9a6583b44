#pragma once
// What logverif says about itself stands in the text table (texts.h: Texts::verifier, in
// each language); here what is the same in every language.

// Numbered like the converter's; every code with a message is raised here.
constexpr unsigned VERIFIER_UNUSED_CODES = 0;
