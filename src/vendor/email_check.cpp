/*
 * Matches a text against a fixed e-mail pattern with PCRE2 in its 16-bit form, so the QString's
 * UTF-16 data is matched as it is.
 */
#include "vendor/email_check.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <memory>

namespace {

struct CodeDeleter {
    void operator()(pcre2_code_16* code) const { pcre2_code_free_16(code); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data_16* data) const { pcre2_match_data_free_16(data); }
};

} // namespace

bool IsValidEmail(const QString& text)
{
    static const char16_t pattern[] =
        u"^[a-zA-Z0-9_.+-]+@[a-zA-Z0-9-]+\\.[a-zA-Z0-9-.]*[a-zA-Z0-9]+$";
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    // The pattern is compiled on each call and freed by the unique_ptr; a failed compile or
    // match-data allocation gives false. PCRE2_DOLLAR_ENDONLY keeps "$" from matching before a
    // final newline.
    std::unique_ptr<pcre2_code_16, CodeDeleter> code(
        pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(pattern), PCRE2_ZERO_TERMINATED,
                         PCRE2_DOLLAR_ENDONLY, &error, &errorOffset, nullptr));
    if (!code)
        return false;
    std::unique_ptr<pcre2_match_data_16, MatchDataDeleter> match(
        pcre2_match_data_create_from_pattern_16(code.get(), nullptr));
    if (!match)
        return false;
    const int rc = pcre2_match_16(code.get(), reinterpret_cast<PCRE2_SPTR16>(text.utf16()),
                                  PCRE2_SIZE(text.size()), 0, PCRE2_NOTEMPTY, match.get(), nullptr);
    return rc > 0;
}
