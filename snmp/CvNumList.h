#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <limits>
#include <type_traits>

// A list of numbers read from a delimited text such as "1,3,7" or "192.168.0.1".
// Parse gives (number of delimiters + 1) numbers for a non-empty text; a "." that is not the
// delimiter starts a fractional part, which is dropped.
template <typename T> class CvNumList
{
    static_assert(std::is_integral_v<T>, "CvNumList holds integral numbers");

public:
    explicit CvNumList(QChar delimiter = QLatin1Char('.')) : Delimiter(delimiter) {}

    int Count() const { return int(m_items.size()); }
    T Item(int i) const { return m_items.at(i); }
    T operator[](int i) const { return m_items.at(i); }
    const QList<T>& Items() const { return m_items; }

    // Position of the first n, or -1.
    int IndexOf(T n) const { return int(m_items.indexOf(n)); }

    // Replaces the numbers by those of the text. Returns false when a number was empty, held
    // a character other than digits and blanks (a leading "-" for signed lists), or did not
    // fit; such a number still takes its place in the list (its digits, clamped), so the count
    // is always that of the delimiters plus one.
    bool Parse(const QString& text)
    {
        m_items.clear();
        if (text.isEmpty())
            return true;
        bool allValid = true;
        qsizetype start = 0;
        while (true) {
            qsizetype end = text.indexOf(Delimiter, start);
            if (end < 0)
                end = text.size();
            bool valid = true;
            m_items.append(parseNumber(QStringView(text).mid(start, end - start), &valid));
            allValid = allValid && valid;
            if (end >= text.size())
                break;
            start = end + 1;
        }
        return allValid;
    }

    QChar Delimiter;

private:
    T parseNumber(QStringView piece, bool* valid) const
    {
        bool negative = false;
        bool sawDigit = false;
        bool inFraction = false;
        bool overflow = false;
        bool bad = false;
        // Accumulated as the magnitude; the limit of a negative signed number is one more.
        using U = std::make_unsigned_t<T>;
        const U maxMagnitude = U(std::numeric_limits<T>::max());
        U magnitude = 0;
        for (qsizetype k = 0; k < piece.size(); ++k) {
            const QChar c = piece.at(k);
            if (c.isSpace())
                continue;
            if (inFraction) {
                if (!c.isDigit())
                    bad = true;
                continue;
            }
            if (c == QLatin1Char('.')) {
                inFraction = true;
                continue;
            }
            if (c == QLatin1Char('-') && std::is_signed_v<T> && !sawDigit && !negative) {
                negative = true;
                continue;
            }
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                bad = true;
                continue;
            }
            sawDigit = true;
            const U digit = U(c.unicode() - '0');
            const U bound = negative ? U(maxMagnitude + 1) : maxMagnitude;
            if (magnitude > (bound - digit) / 10) {
                overflow = true;
                magnitude = bound;
            } else {
                magnitude = U(magnitude * 10 + digit);
            }
        }
        *valid = sawDigit && !bad && !overflow;
        if constexpr (std::is_signed_v<T>) {
            if (negative)
                return magnitude > maxMagnitude ? std::numeric_limits<T>::min() : T(-T(magnitude));
        }
        return T(magnitude);
    }

    QList<T> m_items;
};
