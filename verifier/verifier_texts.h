#pragma once
// What logverif says about itself stands in the text table (texts.h: Texts::verifier, in
// each language); here what is the same in every language.

// Numbered like the converter's, never raised here: --help leaves them out.
constexpr unsigned VERIFIER_UNUSED_CODES = (1u << 1) | (1u << 6);
