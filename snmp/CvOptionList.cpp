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

void CvOptionList::AppendTable(const CvOptionDesc* table)
{
    if (!table)
        return;
    size_t count = 0;
    while (table[count].Label)
        ++count;
    m_items.reserve(m_items.size() + count);
    for (size_t i = 0; i < count; ++i) {
        Option option;
        option.Number = table[i].Value;
        option.Text = QString::number(table[i].Value);
        option.Label = QString::fromUtf8(table[i].Label);
        m_items.push_back(std::move(option));
    }
}

void CvOptionList::AppendTable(const CvTextOptionDesc* table)
{
    if (!table)
        return;
    size_t count = 0;
    while (table[count].Label)
        ++count;
    m_items.reserve(m_items.size() + count);
    for (size_t i = 0; i < count; ++i) {
        Option option;
        option.Text = table[i].Value ? QString::fromUtf8(table[i].Value) : QString();
        option.Number = option.Text.toInt();
        option.Label = QString::fromUtf8(table[i].Label);
        m_items.push_back(std::move(option));
    }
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
    return i >= 0 ? i : IndexOfValue(text);
}
