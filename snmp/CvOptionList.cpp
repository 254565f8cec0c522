/*
 * Builds a list of options from static tables ended by a null label, and translates wire values to
 * labels and back. The kind chooses the matching rule: kind 1 parses a decimal number and compares
 * it with each option's number; kind 2 compares whole texts; kind 3 matches the start of the text
 * and carries the rest across. CaseSensitive decides whether text comparisons fold case. A text
 * that matches nothing is returned unchanged by both translations.
 */
#include "snmp/CvOptionList.h"

CvOptionList::CvOptionList(const CvOptionDesc* table, quint32 kind, quint8 caseSensitive)
    : OptionKind(kind), CaseSensitive(caseSensitive)
{
    AppendTable(table);
}

CvOptionList::CvOptionList(const CvTextOptionDesc* table, quint32 kind, quint8 caseSensitive)
    : OptionKind(kind), CaseSensitive(caseSensitive)
{
    AppendTable(table);
}

namespace {
// Appends the records of a static table ended by a record without label; `toOption` fills
// the value fields of one record.
template <typename Desc, typename Fill>
void appendRecords(std::vector<CvOptionList::Option>& items, const Desc* table, Fill toOption)
{
    if (!table)
        return;
    // Counting first lets the vector grow only once per table.
    size_t count = 0;
    while (table[count].Label)
        ++count;
    items.reserve(items.size() + count);
    for (size_t i = 0; i < count; ++i) {
        CvOptionList::Option option;
        toOption(table[i], option);
        option.Label = QString::fromUtf8(table[i].Label);
        items.push_back(std::move(option));
    }
}
} // namespace

void CvOptionList::AppendTable(const CvOptionDesc* table)
{
    appendRecords(m_items, table, [](const CvOptionDesc& record, Option& option) {
        option.Number = record.Value;
        // The decimal text is kept too, so kind-2 and kind-3 lookups also work on a number table.
        option.Text = QString::number(record.Value);
    });
}

void CvOptionList::AppendTable(const CvTextOptionDesc* table)
{
    appendRecords(m_items, table, [](const CvTextOptionDesc& record, Option& option) {
        // A null value gives an empty text. toInt gives 0 for a text that is not a number.
        option.Text = record.Value ? QString::fromUtf8(record.Value) : QString();
        option.Number = option.Text.toInt();
    });
}

QString CvOptionList::ValueText(int i) const
{
    const Option& option = Item(i);
    return OptionKind == IntegerValues ? QString::number(option.Number) : option.Text;
}

bool CvOptionList::sameText(const QString& a, const QString& b) const
{
    return a.compare(b, CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

bool CvOptionList::hasPrefix(const QString& text, const QString& prefix) const
{
    return text.startsWith(prefix, CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

int CvOptionList::IndexOfLabel(const QString& text) const
{
    for (int i = 0; i < Count(); ++i) {
        const QString& label = m_items[static_cast<size_t>(i)].Label;
        // The first match wins. In kind 3 the text must start with the label, so with labels "A"
        // and "AB", "ABC" selects "A".
        if (OptionKind == TextPrefixes ? hasPrefix(text, label) : sameText(label, text))
            return i;
    }
    return -1;
}

int CvOptionList::IndexOfValue(const QString& text) const
{
    if (OptionKind == IntegerValues) {
        // A decimal number, blanks around it allowed; "(NULL)" and other texts match nothing.
        bool ok = false;
        // Blanks around the number are allowed: " 2 " matches 2. Comparing as qint64 keeps a
        // number beyond qint32 from wrapping onto a small one.
        const qint64 number = text.trimmed().toLongLong(&ok, 10);
        if (!ok)
            return -1;
        for (int i = 0; i < Count(); ++i) {
            if (m_items[static_cast<size_t>(i)].Number == number)
                return i;
        }
        return -1;
    }
    for (int i = 0; i < Count(); ++i) {
        const QString& value = m_items[static_cast<size_t>(i)].Text;
        if (OptionKind == TextPrefixes ? hasPrefix(text, value) : sameText(value, text))
            return i;
    }
    return -1;
}

QString CvOptionList::ValueToLabel(const QString& text) const
{
    const int i = IndexOfValue(text);
    if (i < 0)
        return text;
    const Option& option = Item(i);
    if (OptionKind == TextPrefixes)
        return option.Label + text.mid(option.Text.size());
    return option.Label;
}

QString CvOptionList::LabelToValue(const QString& text) const
{
    const int i = IndexOfLabel(text);
    if (i < 0)
        return text;
    const Option& option = Item(i);
    switch (OptionKind) {
    case IntegerValues:
        return QString::number(option.Number);
    case TextPrefixes:
        return option.Text + text.mid(option.Label.size());
    default:
        return option.Text;
    }
}

int CvOptionList::SelectIndex(const QString& text) const
{
    const int i = IndexOfLabel(text);
    // Labels are tried first, so a text that is one option's label and another's value selects the
    // label's option.
    return i >= 0 ? i : IndexOfValue(text);
}
