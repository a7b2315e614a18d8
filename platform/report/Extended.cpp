/*
 * Converts between the ten stored bytes of an extended number, a double and decimal text, with
 * integer arithmetic deciding the result. The binary conversions take the bytes apart with
 * splitExtended(), shift mantissa and exponent, and reassemble them. The text conversions hold the
 * value as a fraction of two BigUInt numbers, scale it until the quotient has the wanted length,
 * and round from the exact remainder. Floating point gives just a first guess of the decimal
 * exponent, which the integers then correct.
 */
#include "platform/report/Extended.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace vx::report {

namespace {

constexpr int ExponentBias = 16383;
constexpr std::uint16_t ExponentMax = 0x7FFF;
constexpr std::uint64_t IntegerBit = 0x8000000000000000ull;
// The exponent of the mantissa's lowest bit for denormals: 2^(1 - 16383 - 63).
constexpr int DenormalShift = 16445;

using u128 = unsigned __int128;

// A non-negative integer of any size, little-endian 32-bit words; only what the exact decimal
// conversions need.
class BigUInt {
public:
    BigUInt() = default;
    explicit BigUInt(std::uint64_t v)
    {
        while (v) {
            m_words.push_back(std::uint32_t(v));
            v >>= 32;
        }
    }

    bool isZero() const { return m_words.empty(); }

    int bitLength() const
    {
        if (m_words.empty())
            return 0;
        // __builtin_clz is undefined for 0, which the trimmed top word rules out. For 2^32 the
        // words are 0 and 1, giving 32 + (32 - 31) = 33 bits.
        const std::uint32_t top = m_words.back();
        return int(m_words.size() - 1) * 32 + (32 - __builtin_clz(top));
    }

    void mulSmall(std::uint32_t factor)
    {
        std::uint64_t carry = 0;
        for (std::uint32_t& w : m_words) {
            const std::uint64_t t = std::uint64_t(w) * factor + carry;
            w = std::uint32_t(t);
            carry = t >> 32;
        }
        if (carry)
            m_words.push_back(std::uint32_t(carry));
        trim();
    }

    void addSmall(std::uint32_t value)
    {
        std::uint64_t carry = value;
        for (std::size_t i = 0; carry && i < m_words.size(); ++i) {
            const std::uint64_t t = std::uint64_t(m_words[i]) + carry;
            m_words[i] = std::uint32_t(t);
            carry = t >> 32;
        }
        if (carry)
            m_words.push_back(std::uint32_t(carry));
    }

    void mulPow10(int n)
    {
        // 10^9 is the largest power of ten that fits a 32-bit word, so 10^20 takes two passes here
        // and a final factor of 100; n of 0 or less changes nothing.
        for (; n >= 9; n -= 9)
            mulSmall(1000000000u);
        static constexpr std::uint32_t small[] = {1,      10,      100,      1000,     10000,
                                                  100000, 1000000, 10000000, 100000000};
        if (n > 0)
            mulSmall(small[n]);
    }

    void shiftLeft(int bits)
    {
        if (m_words.empty() || bits <= 0)
            return;
        const int words = bits / 32, rest = bits % 32;
        // A rest of 0 is kept out because shifting a 32-bit word by 32 is undefined.
        if (rest) {
            std::uint32_t carry = 0;
            for (std::uint32_t& w : m_words) {
                const std::uint32_t next = w >> (32 - rest);
                w = (w << rest) | carry;
                carry = next;
            }
            if (carry)
                m_words.push_back(carry);
        }
        m_words.insert(m_words.begin(), std::size_t(words), 0u);
    }

    void shiftRightOne()
    {
        // Going upwards reads the next word before it is halved itself, so its lowest bit is still
        // there to move down.
        for (std::size_t i = 0; i < m_words.size(); ++i) {
            m_words[i] >>= 1;
            if (i + 1 < m_words.size())
                m_words[i] |= m_words[i + 1] << 31;
        }
        trim();
    }

    int compare(const BigUInt& other) const
    {
        if (m_words.size() != other.m_words.size())
            return m_words.size() < other.m_words.size() ? -1 : 1;
        for (std::size_t i = m_words.size(); i-- > 0;)
            if (m_words[i] != other.m_words[i])
                return m_words[i] < other.m_words[i] ? -1 : 1;
        return 0;
    }

    // Requires *this >= other.
    void subtract(const BigUInt& other)
    {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < m_words.size(); ++i) {
            std::int64_t t =
                std::int64_t(m_words[i]) - borrow - (i < other.m_words.size() ? other.m_words[i] : 0);
            borrow = t < 0;
            if (t < 0)
                t += std::int64_t(1) << 32;
            m_words[i] = std::uint32_t(t);
        }
        trim();
    }

private:
    void trim()
    {
        while (!m_words.empty() && m_words.back() == 0)
            m_words.pop_back();
    }

    // Zero is the empty list, and the top word of any other value is non-zero; bitLength() and
    // compare() rely on this.
    std::vector<std::uint32_t> m_words;
};

// Quotient of numerator / denominator, which must stay below 2^127; the numerator becomes the
// remainder.
u128 divide(BigUInt& numerator, const BigUInt& denominator)
{
    // Binary long division: the denominator is aligned with the numerator's top bit, then
    // subtracted wherever it fits while it moves back down. For 13 / 4 the bit lengths 4 and 3
    // give top = 1; 8 fits and leaves 5, then 4 fits and leaves 1, so q = 3 with remainder 1. The
    // denominator must not be zero.
    u128 q = 0;
    const int top = numerator.bitLength() - denominator.bitLength();
    if (top < 0)
        return 0;
    BigUInt part = denominator;
    part.shiftLeft(top);
    for (int i = top; i >= 0; --i) {
        if (numerator.compare(part) >= 0) {
            numerator.subtract(part);
            q |= u128(1) << i;
        }
        part.shiftRightOne();
    }
    return q;
}

// Rounds the quotient to nearest, ties to even, from the remainder left by divide(); call it
// after divide() has returned, not in the same expression.
u128 roundQuotient(u128 q, BigUInt remainder, const BigUInt& denominator)
{
    // Twice the remainder against the denominator shows which side of a half it lies on. 7 / 2
    // leaves q = 3 and remainder 1, a tie with an odd q, so 4; 5 / 2 ties at an even 2 and stays.
    remainder.shiftLeft(1);
    const int c = remainder.compare(denominator);
    if (c > 0 || (c == 0 && (q & 1)))
        ++q;
    return q;
}

u128 pow10u128(int n)
{
    u128 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

QByteArray digitsOf(u128 v)
{
    char buf[48];
    int n = 0;
    do {
        buf[n++] = char('0' + int(v % 10));
        v /= 10;
    } while (v);
    QByteArray out;
    while (n > 0)
        out.append(buf[--n]);
    return out;
}

QByteArray rightAligned(const char* word)
{
    QByteArray s(word);
    return QByteArray(ExtendedTextWidth - s.size(), ' ') + s;
}

} // namespace

ExtendedParts splitExtended(const ExtendedBytes& bytes)
{
    ExtendedParts p;
    for (int i = 7; i >= 0; --i)
        p.mantissa = (p.mantissa << 8) | bytes[std::size_t(i)];
    const std::uint16_t top = std::uint16_t(bytes[8] | (bytes[9] << 8));
    p.negative = top & 0x8000;
    p.exponent = top & 0x7FFF;
    return p;
}

ExtendedBytes joinExtended(const ExtendedParts& parts)
{
    ExtendedBytes b{};
    std::uint64_t m = parts.mantissa;
    for (int i = 0; i < 8; ++i, m >>= 8)
        b[std::size_t(i)] = std::uint8_t(m);
    // The mask keeps an oversized exponent from spilling into the sign bit.
    const std::uint16_t top = std::uint16_t((parts.exponent & 0x7FFF) | (parts.negative ? 0x8000 : 0));
    b[8] = std::uint8_t(top);
    b[9] = std::uint8_t(top >> 8);
    return b;
}

double extendedToDouble(const ExtendedBytes& bytes)
{
    const ExtendedParts p = splitExtended(bytes);
    const std::uint64_t sign = p.negative ? 0x8000000000000000ull : 0;
    auto make = [sign](std::uint64_t bits) {
        bits |= sign;
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    };
    if (p.exponent == ExponentMax) {
        if (p.mantissa == IntegerBit)
            return make(0x7FF0000000000000ull);
        // Bit 51 is forced on to make the NaN quiet; the payload loses its low 11 bits.
        return make(0x7FF8000000000000ull | ((p.mantissa >> 11) & 0x000FFFFFFFFFFFFFull));
    }
    if (p.mantissa == 0)
        return make(0);
    if (p.exponent == 0)
        return make(0); // 2^-16382 and below lie far under the double's smallest denormal
    if (!(p.mantissa & IntegerBit))
        return make(0x7FF8000000000000ull);

    int e = int(p.exponent) - ExponentBias; // value = 1.f * 2^e
    if (e > 1023)
        return make(0x7FF0000000000000ull);
    if (e >= -1022) {
        // The double keeps 53 of the 64 mantissa bits; the 11 dropped ones decide the rounding,
        // with 0x400 as exactly half.
        std::uint64_t r = p.mantissa >> 11;
        const std::uint64_t rest = p.mantissa & 0x7FF;
        if (rest > 0x400 || (rest == 0x400 && (r & 1)))
            ++r;
        // Rounding up 53 one-bits gives 2^53, so the mantissa is halved and the exponent raised,
        // which may itself overflow to infinity.
        if (r >> 53) {
            r >>= 1;
            ++e;
            if (e > 1023)
                return make(0x7FF0000000000000ull);
        }
        return make((std::uint64_t(e + 1023) << 52) | (r & 0x000FFFFFFFFFFFFFull));
    }
    // A double denormal counts units of 2^-1074; the mantissa's unit is 2^(e - 63).
    const int shift = -1011 - e;
    std::uint64_t r = 0;
    // The shift is 12 for e = -1023 and reaches 63 for e = -1074; 64 is handled apart because
    // shifting a 64-bit value by its full width is undefined.
    if (shift < 64) {
        r = p.mantissa >> shift;
        const std::uint64_t rest = p.mantissa & ((std::uint64_t(1) << shift) - 1);
        const std::uint64_t half = std::uint64_t(1) << (shift - 1);
        if (rest > half || (rest == half && (r & 1)))
            ++r;
    } else if (shift == 64) {
        // Here the value is at least half the smallest denormal but less than the whole; exactly
        // half ties to the even 0, anything more gives 1.
        r = p.mantissa > IntegerBit ? 1 : 0;
    }
    return make(r); // r == 2^52 is the smallest normal, which the bits express as well
}

ExtendedBytes doubleToExtended(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    ExtendedParts p;
    p.negative = bits >> 63;
    const int exp11 = int((bits >> 52) & 0x7FF);
    const std::uint64_t frac = bits & 0x000FFFFFFFFFFFFFull;
    if (exp11 == 0x7FF) {
        p.exponent = ExponentMax;
        p.mantissa = frac == 0 ? IntegerBit : (0xC000000000000000ull | (frac << 11));
    } else if (exp11 == 0) {
        if (frac != 0) {
            const int top = 63 - __builtin_clzll(frac); // value = frac * 2^-1074
            // A double denormal is normalised, as the extended exponent reaches far lower: frac =
            // 1 has top = 0 and becomes mantissa 2^63 with exponent 15309.
            p.mantissa = frac << (63 - top);
            p.exponent = std::uint16_t(top - 1074 + ExponentBias);
        }
    } else {
        p.mantissa = IntegerBit | (frac << 11);
        p.exponent = std::uint16_t(exp11 - 1023 + ExponentBias);
    }
    return joinExtended(p);
}

QByteArray formatExtended(const ExtendedBytes& bytes)
{
    const ExtendedParts p = splitExtended(bytes);
    if (p.exponent == ExponentMax)
        return rightAligned(p.mantissa == IntegerBit ? (p.negative ? "-Inf" : "+Inf") : "Nan");
    if (p.exponent != 0 && !(p.mantissa & IntegerBit))
        return rightAligned("Nan");

    QByteArray digits;
    int e10 = 0;
    if (p.mantissa == 0) {
        digits = QByteArray(21, '0');
    } else {
        // value = mantissa * 2^e2
        const int e2 = (p.exponent == 0 ? 1 : int(p.exponent)) - ExponentBias - 63;
        // An estimate that may be off by one near a power of ten, because it is computed in
        // double; the loop below corrects it.
        e10 = int(std::floor(std::log10(double(p.mantissa)) + e2 * 0.30102999566398119521));
        const u128 low = pow10u128(20), high = pow10u128(21);
        for (int attempt = 0; attempt < 4; ++attempt) {
            // Scales the value so that its rounded quotient has 21 digits. 2970 gives e10 = 3 and
            // p10 = -17, so q = 2970 * 10^17 = 297000000000000000000.
            const int p10 = e10 - 20;
            BigUInt num(p.mantissa), den(1);
            if (e2 > 0)
                num.shiftLeft(e2);
            else
                den.shiftLeft(-e2);
            if (p10 < 0)
                num.mulPow10(-p10);
            else
                den.mulPow10(p10);
            const u128 whole = divide(num, den);
            const u128 q = roundQuotient(whole, num, den);
            // Rounding may also carry to 22 digits, as for a value just under a power of ten; the
            // next pass then starts afresh from the exact value.
            if (q >= high)
                ++e10;
            else if (q < low)
                --e10;
            else {
                digits = digitsOf(q);
                break;
            }
        }
    }
    QByteArray out;
    out.reserve(ExtendedTextWidth);
    out.append(p.negative ? '-' : ' ');
    out.append(digits.at(0));
    out.append('.');
    out.append(digits.mid(1));
    out.append('E');
    out.append(e10 < 0 ? '-' : '+');
    const QByteArray exp = QByteArray::number(std::abs(e10));
    // Pads to four digits, which is enough as the largest extended value is about 1.19 * 10^4932;
    // the text thus keeps its 29 characters.
    out.append(QByteArray(std::max<qsizetype>(0, 4 - exp.size()), '0'));
    out.append(exp);
    return out;
}

std::optional<ExtendedBytes> parseExtended(QByteArrayView text)
{
    QByteArray t = text.toByteArray().trimmed();
    ExtendedParts p;
    if (t == "+Inf" || t == "Inf" || t == "-Inf") {
        p.negative = t.startsWith('-');
        p.exponent = ExponentMax;
        p.mantissa = IntegerBit;
        return joinExtended(p);
    }
    if (t == "Nan" || t == "NaN") {
        p.exponent = ExponentMax;
        p.mantissa = 0xC000000000000000ull;
        return joinExtended(p);
    }
    qsizetype i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        p.negative = t[i++] == '-';
    // Significant digits, leading zeros dropped; the decimal point moves the exponent.
    QByteArray digits;
    int exp10 = 0;
    bool any = false, point = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            any = true;
            // Zeros after the point count here even when they are dropped as leading zeros: "0.05"
            // gives digits "5" and exp10 = -2.
            if (point)
                --exp10;
            if (!digits.isEmpty() || c != '0')
                digits.append(c);
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!any)
        return std::nullopt;
    if (i < t.size()) {
        if (t[i] != 'e' && t[i] != 'E')
            return std::nullopt;
        ++i;
        bool minus = false;
        if (i < t.size() && (t[i] == '-' || t[i] == '+'))
            minus = t[i++] == '-';
        if (i >= t.size())
            return std::nullopt;
        long e = 0;
        for (; i < t.size(); ++i) {
            if (t[i] < '0' || t[i] > '9')
                return std::nullopt;
            // Capped so that a long exponent cannot overflow; the cap lies far beyond the range
            // tested below.
            e = std::min(e * 10 + (t[i] - '0'), 1000000L);
        }
        exp10 += int(minus ? -e : e);
    }
    if (digits.isEmpty())
        return joinExtended(p); // a signed zero
    // Beyond these bounds the value is surely infinite or surely zero.
    const int magnitude = exp10 + int(digits.size());
    // The value lies in [10^(magnitude - 1), 10^magnitude), and the smallest denormal is about 3.6
    // * 10^-4951.
    if (magnitude > 4934) {
        p.exponent = ExponentMax;
        p.mantissa = IntegerBit;
        return joinExtended(p);
    }
    if (magnitude < -4952)
        return joinExtended(p);
    // Comes after the range tests, so a longer text that is out of range still gives infinity or
    // zero.
    if (digits.size() > 6000)
        return std::nullopt;

    BigUInt num;
    for (const char c : digits) {
        num.mulSmall(10);
        num.addSmall(std::uint32_t(c - '0'));
    }
    BigUInt den(1);
    if (exp10 > 0)
        num.mulPow10(exp10);
    else
        den.mulPow10(-exp10);

    // The binary shift s that gives a 64-bit quotient: value = q * 2^-s. The estimate is off by
    // one at most.
    int s = 64 - (num.bitLength() - den.bitLength());
    // The quotient must lie in [2^63, 2^64) to fill the mantissa. For "1.5", num = 15 and den = 10
    // are both 4 bits long, so s = 64; q = 1.5 * 2^64 is too long, s drops to 63, and q = 1.5 *
    // 2^63 with biased = 16383.
    for (int attempt = 0; attempt < 8; ++attempt) {
        // divide() overwrites its numerator, so each try works on fresh copies.
        BigUInt n = num, d = den;
        if (s > 0)
            n.shiftLeft(s);
        else
            d.shiftLeft(-s);
        u128 q = divide(n, d);
        if (q >> 64) {
            --s;
            continue;
        }
        if (!(q >> 63)) {
            ++s;
            continue;
        }
        int biased = 63 - s + ExponentBias;
        // Leaves before rounding: a denormal has fewer bits, and rounding twice could give a wrong
        // result.
        if (biased < 1)
            break;
        q = roundQuotient(q, n, d);
        if (q >> 64) {
            q >>= 1;
            ++biased;
        }
        if (biased >= ExponentMax) {
            p.exponent = ExponentMax;
            p.mantissa = IntegerBit;
        } else {
            p.exponent = std::uint16_t(biased);
            p.mantissa = std::uint64_t(q);
        }
        return joinExtended(p);
    }
    // Denormal: count units of 2^-16445.
    BigUInt n = num, d = den;
    n.shiftLeft(DenormalShift);
    const u128 whole = divide(n, d);
    const u128 m = roundQuotient(whole, n, d);
    p.mantissa = std::uint64_t(m);
    // Rounding can reach 2^63, the smallest normal number; its exponent field is 1, with the same
    // unit of 2^-16445.
    p.exponent = (p.mantissa & IntegerBit) ? 1 : 0;
    return joinExtended(p);
}

} // namespace vx::report
