#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

// Static option record with a number value (kind 1), ended by a record whose Label is
// nullptr:  static const CvOptionDesc kOnOff[] = {{0, "Disable"}, {1, "Enable"}, {0, nullptr}};
struct CvOptionDesc
{
    qint32 Value;
    const char* Label;
};

// Static option record with a text value (kinds 2 and 3).
struct CvTextOptionDesc
{
    const char* Value;
    const char* Label;
};

// Translation between the values on the wire and the labels the user sees.
class CvOptionList
{
public:
    enum Kind : quint32
    {
        IntegerValues = 1,
        TextValues = 2,
        TextPrefixes = 3
    };

    struct Option
    {
        qint32 Number = 0; // kind 1
        QString Text;      // kinds 2 and 3
        QString Label;
    };

    quint32 OptionKind = IntegerValues;
    quint8 CaseSensitive = 0;

    CvOptionList(const CvOptionDesc* table, quint32 kind = IntegerValues, quint8 caseSensitive = 0);
    CvOptionList(const CvTextOptionDesc* table, quint32 kind, quint8 caseSensitive = 0);

    void AppendTable(const CvOptionDesc* table);
    void AppendTable(const CvTextOptionDesc* table);

    int Count() const { return static_cast<int>(m_items.size()); }
    const Option& Item(int i) const { return m_items[static_cast<size_t>(i)]; }
    QString Label(int i) const { return m_items[static_cast<size_t>(i)].Label; }
    // Value of item i as text (the number in decimal for kind 1).
    QString ValueText(int i) const;

    int IndexOfLabel(const QString& text) const;
    int IndexOfValue(const QString& text) const;
    QString ValueToLabel(const QString& text) const;
    QString LabelToValue(const QString& text) const;

    // Clears the control's items and adds every label in order (item index = option index).
    // Works with a control offering setItems(QStringList), such as the binding's radio group,
    // or clear() and addItem(QString), such as QComboBox.
    template <class Control> void FillItems(Control& control) const
    {
        if constexpr (requires { control.setItems(QStringList()); }) {
            QStringList labels;
            labels.reserve(Count());
            for (const auto& option : m_items)
                labels << option.Label;
            control.setItems(labels);
        } else {
            control.clear();
            for (const auto& option : m_items)
                control.addItem(option.Label);
        }
    }

    // Selects the item of a label, or else of a raw value; -1 selects nothing.
    // Works with a control offering setItemIndex(int), such as the binding's radio group,
    // or setCurrentIndex(int), such as QComboBox.
    template <class Control> void SelectItem(Control& control, const QString& text) const
    {
        if constexpr (requires { control.setItemIndex(0); })
            control.setItemIndex(SelectIndex(text));
        else
            control.setCurrentIndex(SelectIndex(text));
    }
    int SelectIndex(const QString& text) const;

private:
    bool sameText(const QString& a, const QString& b) const;
    bool hasPrefix(const QString& text, const QString& prefix) const;

    std::vector<Option> m_items;
};
