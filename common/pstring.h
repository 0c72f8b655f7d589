/* Length-prefixed strings as the board's files and the library interface hold them:
 * byte 0 is the length (0..255), the characters follow.  A field of at most N
 * characters takes N+1 bytes on disk.  Usable from C (as a plain byte array) and
 * from C++ (as PString<N> with helpers). */
#ifndef TARN_COMMON_PSTRING_H
#define TARN_COMMON_PSTRING_H

#ifdef __cplusplus
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

template <std::size_t N>
struct PString {
    static_assert(N >= 1 && N <= 255, "a length-prefixed string holds 1..255 characters");
    std::uint8_t len;
    char text[N];

    static constexpr std::size_t capacity = N;

    std::string_view view() const { return {text, std::min<std::size_t>(len, N)}; }
    std::string str() const { return std::string(view()); }
    std::size_t size() const { return std::min<std::size_t>(len, N); }
    bool empty() const { return len == 0; }

    /* Stores s, cut to N characters; positions past the length are zeroed as the
     * system writes them. */
    void assign(std::string_view s) {
        std::size_t n = std::min(s.size(), N);
        len = static_cast<std::uint8_t>(n);
        std::memcpy(text, s.data(), n);
        std::memset(text + n, 0, N - n);
    }
    PString& operator=(std::string_view s) { assign(s); return *this; }
    bool operator==(std::string_view s) const { return view() == s; }
};
static_assert(sizeof(PString<12>) == 13);
static_assert(sizeof(PString<255>) == 256);

#define LUMA_PSTR(name, n) PString<n> name
#define LUMA_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define LUMA_PSTR(name, n) unsigned char name[(n) + 1]
#define LUMA_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

/* Asserts a record field's offset and size in both languages. */
#define LUMA_FIELD(type, field, off, size)                                           \
    LUMA_STATIC_ASSERT(offsetof(type, field) == (off), #type "." #field " offset");   \
    LUMA_STATIC_ASSERT(sizeof(((type*)0)->field) == (size), #type "." #field " size")

#endif
