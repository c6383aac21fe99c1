/*
 * Converts logins from UTF-8 to the UTF-16 that ICU works on, normalises, checks or folds them
 * there, and converts the result back. Ill-formed input is an ordinary answer that each public
 * method handles in its own way, while a failure inside ICU throws std::runtime_error. The methods
 * keep no state between calls apart from one shared spoof checker.
 */
#include "server/LoginText.h"

#include <memory>
#include <stdexcept>

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/uspoof.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

namespace server {

namespace {

using Utf16 = std::u16string;

void Require(UErrorCode status, const char* what) {
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("ICU cannot ") + what + ": " + u_errorName(status));
    }
}

// Runs an ICU function that writes UTF-16 into a buffer: first to learn the size, then again.
template <class Write> Utf16 Written(Write write, const char* what) {
    // The sizing call is expected to end in a buffer overflow error, which carries the needed
    // length. An empty result fits in no space at all and reports no overflow.
    UErrorCode status = U_ZERO_ERROR;
    const int32_t size = write(nullptr, 0, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR) {
        Require(status, what);
    }
    Utf16 text(static_cast<std::size_t>(size), u'\0');
    // ICU functions return at once when handed a failed status, so the overflow has to be cleared
    // before the second call.
    status = U_ZERO_ERROR;
    // The buffer has no room for a terminator. ICU reports that as a warning, which U_FAILURE does
    // not count as a failure.
    write(text.data(), size, &status);
    Require(status, what);
    return text;
}

std::optional<Utf16> FromUtf8(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t size = 0;
    u_strFromUTF8(nullptr, 0, &size, text.data(), static_cast<int32_t>(text.size()), &status);
    // Overflow also satisfies U_FAILURE, so it is set apart here from real conversion errors.
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        return std::nullopt; // ill-formed
    }
    Utf16 wide(static_cast<std::size_t>(size), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8(wide.data(), size, nullptr, text.data(), static_cast<int32_t>(text.size()),
                  &status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return wide;
}

std::string ToUtf8(const Utf16& text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t size = 0;
    u_strToUTF8(nullptr, 0, &size, text.data(), static_cast<int32_t>(text.size()), &status);
    // Throws where FromUtf8() answers none, because the text here is ICU's own output rather than
    // a caller's input.
    if (status != U_BUFFER_OVERFLOW_ERROR) {
        Require(status, "write UTF-8");
    }
    std::string narrow(static_cast<std::size_t>(size), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8(narrow.data(), size, nullptr, text.data(), static_cast<int32_t>(text.size()),
                &status);
    Require(status, "write UTF-8");
    return narrow;
}

Utf16 Fold(const Utf16& text) {
    return Written(
        [&](UChar* out, int32_t capacity, UErrorCode* status) {
            return u_strFoldCase(out, capacity, text.data(), static_cast<int32_t>(text.size()),
                                 U_FOLD_CASE_DEFAULT, status);
        },
        "fold case");
}

// One checker for the process: ICU allows concurrent skeletons on a checker nobody changes.
const USpoofChecker& Checker() {
    static const std::unique_ptr<USpoofChecker, decltype(&uspoof_close)> checker = [] {
        UErrorCode status = U_ZERO_ERROR;
        USpoofChecker* opened = uspoof_open(&status);
        // If this throws, the static stays uninitialised and the next call tries to open the
        // checker again.
        Require(status, "open its spoof checker");
        return std::unique_ptr<USpoofChecker, decltype(&uspoof_close)>(opened, &uspoof_close);
    }();
    return *checker;
}

} // namespace

std::optional<std::string> LoginText::Nfc(std::string_view text) {
    const auto wide = FromUtf8(text);
    if (!wide) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    // ICU owns this shared instance, so it must not be closed here.
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    Require(status, "load NFC");
    const Utf16 normal = Written(
        [&](UChar* out, int32_t capacity, UErrorCode* error) {
            return unorm2_normalize(nfc, wide->data(), static_cast<int32_t>(wide->size()), out,
                                    capacity, error);
        },
        "normalise");
    return ToUtf8(normal);
}

std::optional<std::string> LoginText::Problem(std::string_view login) {
    const auto wide = FromUtf8(login);
    if (!wide) {
        return "Login is not valid text";
    }
    bool readable = false;
    for (int32_t i = 0; i < static_cast<int32_t>(wide->size());) {
        UChar32 c = 0;
        // Advances i by one or two units, so a surrogate pair is tested as one code point; the
        // loop header has no step of its own for this reason.
        U16_NEXT(wide->data(), i, static_cast<int32_t>(wide->size()), c);
        // Tested before the letter check because some fillers, such as U+3164, are classed as
        // letters and would otherwise make a blank login readable.
        if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
            u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL)) {
            return "Login must not contain invisible or direction-changing characters";
        }
        // Does not stop at the first letter, since an invisible character may still follow.
        // Punctuation or emoji alone leave this false, as does an empty login.
        readable = readable || (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
    }
    if (!readable) {
        return "Login must contain a letter or a digit";
    }
    return std::nullopt;
}

std::string LoginText::Skeleton(std::string_view login) {
    const auto wide = FromUtf8(login);
    if (!wide) {
        // Ill-formed bytes have no skeleton, so they stand for themselves.
        return std::string(login);
    }
    const Utf16 folded = Fold(*wide);
    const Utf16 skeleton = Written(
        [&](UChar* out, int32_t capacity, UErrorCode* status) {
            return uspoof_getSkeleton(&Checker(), 0, folded.data(),
                                      static_cast<int32_t>(folded.size()), out, capacity, status);
        },
        "make a skeleton");
    // The skeleton can bring capitals back: "b0b" becomes "bOb", and only this second fold makes
    // it "bob". The result is a key for comparing, not text to show.
    return ToUtf8(Fold(skeleton));
}

} // namespace server
