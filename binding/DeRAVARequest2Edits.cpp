/*
 * Binds variables of the request's variable list to widgets and moves values between them in both
 * directions. A binding ties one variable to one or more controls in one of three ways: the whole
 * value, a piece of the value at a byte offset with its own syntax and options, or single bits
 * shown in check boxes. ControlAdapter gives all control kinds one common interface. show and
 * ShowValues write values from the variable list into the controls. read and ReadControls turn the
 * controls back into bytes and merge those bytes into each settable variable. When a list view is
 * bound, each set of values received during a refresh becomes one row, and choosing a row copies
 * its cells into the variables and shows them. The Before/ValuesReceived/Collect/Finished
 * overrides tie these steps to the base refresh and apply cycle and call the page's optional
 * callbacks.
 */
#include "binding/DeRAVARequest2Edits.h"

#include "binding/AccessibleComboBox.h"
#include "binding/GridLineDelegate.h"
#include "snmp/CvDateTime.h"
#include "snmp/CvNumList.h"
#include "snmp/CvOptionList.h"
#include "snmp/DeRAVAException.h"
#include "snmp/ErrorCatalog.h"
#include "snmp/ErrorCode.h"
#include "snmp/ValueText.h"

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

// Text that means "no value": toBytes treats it like an empty text, and fromBytes gives it back
// for non-text syntaxes that have no bytes.
const QString kNull = QStringLiteral("(NULL)");
// During a synchronous walk, lines that would not be seen join the list view this often.
constexpr qint64 kHiddenRowsIntervalMs = 250;

// Every check in this file reports through this throw with the catalog message of the code, so a
// binding or conversion failure reaches the caller of the operation that ran into it.
[[noreturn]] void fail(int code)
{
    throw DeRAVAException(code, MessageOf(code));
}

using Adapters = std::vector<std::unique_ptr<ControlAdapter>>;

// One adapter per control, in bind order; a destroyed control keeps its place as an inert
// adapter, so that the others still get their own part of the value. Without the first
// control (the one that decides how the value is shown, unless each control has its own
// bit) there is nothing to do.
Adapters adaptersOf(const DeRAVARequest2Edits::Binding& binding)
{
    // Empty when nothing is bound, or when a whole-value or piece binding has lost its first
    // control. With bit indices each check box has its own bit, so a destroyed first box does not
    // stop the others.
    Adapters adapters;
    if (binding.Controls.isEmpty() || (binding.BitIndices.isEmpty() && !binding.Controls.front()))
        return adapters;
    for (const QPointer<QWidget>& control : binding.Controls)
        adapters.push_back(ControlAdapter::create(control.data()));
    return adapters;
}

// A control destroyed after binding leaves an adapter without a widget; bit loops and the combo
// box's second control skip such adapters.
bool isGone(const ControlAdapter& adapter)
{
    return adapter.widget() == nullptr;
}

// Without an option list, a check box accepts only these syntaxes and maps them to the texts
// "true" and "false".
bool isBooleanSyntax(quint32 syntax)
{
    return syntax == ValueText::Boolean || syntax == ValueText::PieceBoolean1 ||
           syntax == ValueText::PieceBoolean2;
}

bool isTextSyntax(quint32 syntax)
{
    // For these syntaxes an empty value stays an empty text instead of becoming kNull.
    return ValueText::isHexSyntax(syntax) || syntax == ValueText::DisplayString;
}

// Byte form of a value text; no value gives no bytes.
QByteArray toBytes(const QString& text, quint32 syntax)
{
    // Both an empty text and kNull give an empty array, so overlaying them writes no bytes of the
    // piece.
    if (text.isEmpty() || text == kNull)
        return {};
    return ValueText::TextToBytes(text, syntax);
}

// Text form of bytes; no bytes give the empty text of the syntax.
QString fromBytes(const QByteArray& bytes, quint32 syntax)
{
    // Example: no bytes with DisplayString give "", and no bytes with an integer syntax give
    // "(NULL)".
    if (bytes.isEmpty())
        return isTextSyntax(syntax) ? QString() : kNull;
    return ValueText::BytesToText(bytes, syntax);
}

QString hexByte(quint8 byte)
{
    // Always two upper-case hex digits, e.g. 10 gives "0A" and 255 gives "FF".
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

void needEdits(const Adapters& edits, qsizetype count)
{
    // Splitting or joining a value needs at least as many edits as the syntax has parts. Fewer
    // edits throw TooFewControls; extra edits are left as they are.
    if (qsizetype(edits.size()) < count)
        fail(ErrorCode::TooFewControls);
}

// Splits a value over several edits by its syntax.
void showInEdits(const Adapters& edits, const QString& text, quint32 syntax)
{
    // These syntaxes always fill a fixed number of edits. For them "(NULL)" leaves the edits
    // unchanged instead of being parsed into zeros or blanks.
    const bool keepOnNull = syntax == ValueText::IpAddress || syntax == ValueText::TimeTicks ||
                            syntax == ValueText::MacAddress || syntax == ValueText::DateAndTime ||
                            syntax == ValueText::DateTimeDouble;
    if (text == kNull && keepOnNull)
        return;
    switch (syntax) {
    case ValueText::Bits:
    case ValueText::OctetHex:
    case ValueText::Opaque: {
        // One edit per byte, each with two hex digits. A value with more bytes than edits fails,
        // and a shorter value leaves the remaining edits untouched.
        const QByteArray bytes = ValueText::hexToBytes(text);
        needEdits(edits, bytes.size());
        for (qsizetype k = 0; k < bytes.size(); ++k)
            edits[size_t(k)]->setText(hexByte(quint8(bytes.at(k))));
        return;
    }
    case ValueText::MacAddress: {
        needEdits(edits, 6);
        const QByteArray bytes = ValueText::hexToBytes(text);
        // Exactly six edits; bytes missing from a shorter value leave their edits blank.
        for (int k = 0; k < 6; ++k)
            edits[size_t(k)]->setText(k < bytes.size() ? hexByte(quint8(bytes.at(k))) : QString());
        return;
    }
    case ValueText::ObjectId: {
        const QStringList parts = text.split(QLatin1Char('.'));
        needEdits(edits, parts.size());
        for (qsizetype k = 0; k < parts.size(); ++k)
            edits[size_t(k)]->setText(parts.at(k));
        return;
    }
    case ValueText::IpAddress:
    case ValueText::NsapAddress: {
        needEdits(edits, 4);
        // Four parts; parts missing from the text give empty edits, because QStringList::value
        // returns an empty string past the end.
        const QStringList parts = text.split(QLatin1Char('.'));
        for (int k = 0; k < 4; ++k)
            edits[size_t(k)]->setText(parts.value(k));
        return;
    }
    case ValueText::TimeTicks: {
        needEdits(edits, 5);
        quint32 ticks = 0;
        ValueText::parseTimeTicks(text, &ticks);
        // Ticks are hundredths of a second, split into days, hours, minutes, seconds and
        // hundredths. Example: 9000000 gives 9000000/8640000 = 1 day, 25 % 24 = 1 hour, 1500 % 60
        // = 0 minutes, 90000 % 60 = 0 seconds and 0 hundredths.
        const quint32 parts[] = {ticks / 8640000, ticks / 360000 % 24, ticks / 6000 % 60,
                                 ticks / 100 % 60, ticks % 100};
        for (int k = 0; k < 5; ++k)
            edits[size_t(k)]->setText(QString::number(parts[k]));
        return;
    }
    case ValueText::DateAndTime: {
        needEdits(edits, 10);
        // Ten edits in the order year, month, day, hour, minutes, seconds, deciseconds, direction,
        // UTC hours and UTC minutes.
        CvDateTime value(0, 0, 0, 0, 0, 0);
        value.fromText(text);
        // Slot 7 is only a placeholder, because that edit gets the direction character instead of
        // a number.
        const int numbers[] = {value.Year,     value.Month,     value.Day,         value.Hour,
                               value.Minutes,  value.Seconds,   value.DeciSeconds, 0,
                               value.UtcHours, value.UtcMinutes};
        for (int k = 0; k < 10; ++k)
            edits[size_t(k)]->setText(k == 7 ? QString(QLatin1Char(value.Direction))
                                             : QString::number(numbers[k]));
        return;
    }
    case ValueText::DateTimeDouble: {
        // Seven edits in the order year, month, day, hour, minute, second and millisecond of the
        // date the day count stands for.
        needEdits(edits, 7);
        double days = 0;
        ValueText::parseDateTimeDays(text, &days);
        const QDateTime when = ValueText::daysToDateTime(days);
        const int parts[] = {when.date().year(), when.date().month(),  when.date().day(),
                             when.time().hour(), when.time().minute(), when.time().second(),
                             when.time().msec()};
        for (int k = 0; k < 7; ++k)
            edits[size_t(k)]->setText(QString::number(parts[k]));
        return;
    }
    default:
        needEdits(edits, 1);
        edits[0]->setText(text);
        return;
    }
}

int numberOf(const ControlAdapter& edit)
{
    // Blanks around the number are ignored, and a text that is not a number counts as 0, because
    // QString::toInt returns 0 on failure.
    return edit.text().trimmed().toInt();
}

// Joins the texts of several edits into one value text by its syntax.
QString readFromEdits(const Adapters& edits, quint32 syntax)
{
    // Each edit gives one byte in hex: empty gives "00" and one digit gets a leading zero ("A"
    // gives "0A"). Longer texts are taken as they are.
    const auto hexOf = [](const QString& text) {
        if (text.isEmpty())
            return QStringLiteral("00");
        return text.size() == 1 ? QStringLiteral("0") + text : text;
    };
    switch (syntax) {
    case ValueText::Bits:
    case ValueText::OctetHex:
    case ValueText::Opaque: {
        QString hex;
        // Every edit is used, without a count check, which mirrors how show spreads one byte over
        // each edit.
        for (const auto& edit : edits)
            hex += hexOf(edit->text());
        return hex;
    }
    case ValueText::MacAddress: {
        needEdits(edits, 6);
        QString hex;
        for (int k = 0; k < 6; ++k)
            hex += hexOf(edits[size_t(k)]->text());
        return hex;
    }
    case ValueText::ObjectId: {
        QStringList parts;
        // Empty edits become empty parts, e.g. "1", "", "3" give "1..3".
        for (const auto& edit : edits)
            parts << edit->text().trimmed();
        return parts.join(QLatin1Char('.'));
    }
    case ValueText::IpAddress:
    case ValueText::NsapAddress: {
        needEdits(edits, 4);
        QStringList parts;
        for (int k = 0; k < 4; ++k)
            parts << QString::number(numberOf(*edits[size_t(k)]));
        return parts.join(QLatin1Char('.'));
    }
    case ValueText::TimeTicks: {
        needEdits(edits, 5);
        // The inverse of the split in showInEdits, summed in 64 bits. Example: 1, 1, 0, 0, 0 gives
        // 8640000 + 360000 = 9000000 ticks.
        const quint64 ticks = quint64(numberOf(*edits[0])) * 8640000 +
                              quint64(numberOf(*edits[1])) * 360000 +
                              quint64(numberOf(*edits[2])) * 6000 +
                              quint64(numberOf(*edits[3])) * 100 + quint64(numberOf(*edits[4]));
        return ValueText::timeTicksText(ticks);
    }
    case ValueText::DateAndTime: {
        needEdits(edits, 10);
        // Only the first character of the direction edit is used, and an empty edit means '+'.
        const QString direction = edits[7]->text();
        const CvDateTime value(
            quint16(numberOf(*edits[0])), quint8(numberOf(*edits[1])), quint8(numberOf(*edits[2])),
            quint8(numberOf(*edits[3])), quint8(numberOf(*edits[4])), quint8(numberOf(*edits[5])),
            quint8(numberOf(*edits[6])), direction.isEmpty() ? '+' : direction.at(0).toLatin1(),
            quint8(numberOf(*edits[8])), quint8(numberOf(*edits[9])));
        return value.toText();
    }
    case ValueText::DateTimeDouble: {
        needEdits(edits, 7);
        // The inverse of the DateTimeDouble split: the seven edits become a date and time, which
        // is then turned back into a day count.
        const QDateTime when(QDate(numberOf(*edits[0]), numberOf(*edits[1]), numberOf(*edits[2])),
                             QTime(numberOf(*edits[3]), numberOf(*edits[4]), numberOf(*edits[5]),
                                   numberOf(*edits[6])));
        return ValueText::dateTimeDaysText(ValueText::dateTimeToDays(when));
    }
    default:
        needEdits(edits, 1);
        return edits[0]->text();
    }
}

// Writes piece into bytes at offset, extending bytes with zero bytes as needed.
void overlay(QByteArray& bytes, int offset, const QByteArray& piece)
{
    // Example: 2 bytes, offset 3 and a 2-byte piece give end 5. Three zero bytes are appended, and
    // the piece then fills positions 3 and 4.
    const qsizetype end = qsizetype(offset) + piece.size();
    if (bytes.size() < end)
        bytes.append(QByteArray(end - bytes.size(), '\0'));
    for (qsizetype k = 0; k < piece.size(); ++k)
        bytes[offset + k] = piece.at(k);
}

} // namespace

DeRAVARequest2Edits::DeRAVARequest2Edits(QWidget* form)
    : DeRAVARequest2Controls(form), Constraints(form, true)
{
    // Bound combo boxes are named by their caption for assistive technology.
    AccessibleComboBox::Install();
}

DeRAVARequest2Edits::~DeRAVARequest2Edits()
{
    // Traffic is stopped first so that no completion runs hooks into a half-destroyed object.
    // Disconnecting before deleting keeps selection changes from reaching this object. Rows still
    // held back are owned here because they never reached the list view.
    StopTraffic();
    disconnect(m_selectionConnection);
    qDeleteAll(m_receivedRows);
}

void DeRAVARequest2Edits::checkIndex(int i) const
{
    // Valid indices are 0 to Count()-1; anything else throws IndexOutOfRange.
    if (i < 0 || i >= Request.VarList.Count())
        fail(ErrorCode::IndexOutOfRange);
}

bool DeRAVARequest2Edits::isWhole(const Binding& binding) const
{
    // A binding is whole when it starts at offset 0 with the variable's own syntax. Only then do
    // the variable's options apply to it, and read replaces the whole value text instead of
    // overlaying bytes.
    return binding.Offset == 0 &&
           binding.PieceSyntax == Request.VarList.Item(binding.VarIndex).Syntax;
}

CvOptionList* DeRAVARequest2Edits::optionsOf(const Binding& binding) const
{
    // The piece's own options come first. A whole binding falls back to the variable's options,
    // and a piece without options has none.
    if (binding.PieceOptions)
        return binding.PieceOptions;
    return isWhole(binding) ? Request.VarList.Item(binding.VarIndex).Options : nullptr;
}

void DeRAVARequest2Edits::append(Binding binding)
{
    // A bound label shows device texts as they are, never as markup.
    for (const QPointer<QWidget>& control : std::as_const(binding.Controls))
        if (auto* label = qobject_cast<QLabel*>(control.data()))
            label->setTextFormat(Qt::PlainText);
    // The control count is taken after the caller has filled Controls, so it matches what was
    // bound.
    binding.ControlCount = qint32(binding.Controls.size());
    m_bindings.push_back(std::move(binding));
}

void DeRAVARequest2Edits::BindControl(int i, QWidget* control)
{
    checkIndex(i);
    // Binds a whole value: offset 0 and the variable's own syntax, so the variable's options
    // decide the items.
    AddBinding(i, 0, Request.VarList.Item(i).Syntax, nullptr, control);
}

void DeRAVARequest2Edits::BindOptionControl(int i, QWidget* control)
{
    // The control is switched to pick-only before binding. AddBinding then fills its items from
    // the option list.
    if (auto adapter = ControlAdapter::create(control))
        adapter->setDropDownList();
    BindControl(i, control);
}

void DeRAVARequest2Edits::BindFormat(int i, const QString& format, QWidget* control,
                                     const QList<QWidget*>& further)
{
    checkIndex(i);
    // Counts "%" directly followed by one of s, h, i, u, f or n. Example: "%i.%i.%i.%i" counts 4,
    // which needs the first control plus three further ones.
    static const QString kinds = QStringLiteral("shiufn");
    qsizetype specifiers = 0;
    for (qsizetype k = 0; k + 1 < format.size(); ++k)
        if (format.at(k) == u'%' && kinds.contains(format.at(k + 1)))
            ++specifiers;
    QList<QWidget*> controls{control};
    controls += further;
    if (controls.size() < specifiers)
        fail(ErrorCode::TooFewControls);
    // Keeps as many controls as specifiers, and at least one; further controls are dropped.
    // Controls that are not line edits reach AddRules as null entries.
    controls = controls.mid(0, qMax<qsizetype>(specifiers, 1));
    QList<QLineEdit*> edits;
    for (QWidget* widget : std::as_const(controls))
        edits << qobject_cast<QLineEdit*>(widget);
    Constraints.AddRules(format, edits);

    Binding binding;
    binding.VarIndex = i;
    binding.PieceSyntax = Request.VarList.Item(i).Syntax;
    for (QWidget* widget : std::as_const(controls))
        binding.Controls << widget;
    append(std::move(binding));
}

void DeRAVARequest2Edits::BindIndexed(int i, const QString& indices,
                                      const QList<QWidget*>& controls)
{
    checkIndex(i);
    // The indices are a comma list, e.g. "0,7,9". Bit 0 is the top bit (0x80) of the first byte,
    // and bit 9 is 0x40 of the second byte.
    CvNumList<int> numbers(QLatin1Char(','));
    numbers.Parse(indices);
    Binding binding;
    binding.VarIndex = i;
    binding.PieceSyntax = Request.VarList.Item(i).Syntax;
    binding.BitIndices = QVector<qint32>(numbers.Items().begin(), numbers.Items().end());
    // Each index needs its own check box. Controls beyond the index count are kept but never read
    // or written, because the bit loops stop at the index count.
    if (controls.size() < binding.BitIndices.size())
        fail(ErrorCode::TooFewControls);
    for (QWidget* widget : controls)
        binding.Controls << widget;
    append(std::move(binding));
}

void DeRAVARequest2Edits::AddBinding(int i, int offset, quint32 pieceSyntax,
                                     CvOptionList* pieceOptions, QWidget* control,
                                     QWidget* secondControl)
{
    checkIndex(i);
    Binding binding;
    binding.VarIndex = i;
    binding.Offset = offset;
    binding.PieceSyntax = pieceSyntax;
    binding.PieceOptions = pieceOptions;
    binding.Controls << control;
    if (secondControl)
        binding.Controls << secondControl;

    auto adapter = ControlAdapter::create(control);
    // Controls with items (combo box, radio group) get the option labels in option order, so an
    // item's position is its option index. Without an option list this throws
    // NoOptionListForPiece.
    if (adapter->hasItems()) {
        CvOptionList* options = optionsOf(binding);
        if (!options)
            fail(ErrorCode::NoOptionListForPiece);
        // With TextPrefixes a label is only the start of the value, so the rest of the text needs
        // a second control.
        if (adapter->kind() == ControlAdapter::Kind::ComboBox &&
            options->OptionKind == CvOptionList::TextPrefixes && !secondControl)
            fail(ErrorCode::TooFewControls);
        QStringList labels;
        for (int k = 0; k < options->Count(); ++k)
            labels << options->Label(k);
        adapter->setItems(labels);
    }
    append(std::move(binding));
}

void DeRAVARequest2Edits::Unbind(int i)
{
    // Removes every binding of variable i, together with the input rules of its line edits; other
    // variables keep their bindings.
    for (auto it = m_bindings.begin(); it != m_bindings.end();) {
        if (it->VarIndex != i) {
            ++it;
            continue;
        }
        for (const QPointer<QWidget>& control : std::as_const(it->Controls))
            if (auto* edit = qobject_cast<QLineEdit*>(control.data()))
                Constraints.RemoveRule(edit);
        it = m_bindings.erase(it);
    }
}

void DeRAVARequest2Edits::EnableControls(bool enable)
{
    // Controls destroyed since binding are skipped.
    for (const Binding& binding : m_bindings)
        for (const QPointer<QWidget>& control : binding.Controls)
            if (control)
                control->setEnabled(enable);
}

void DeRAVARequest2Edits::ShowValues(int i)
{
    const DeRAVAVarList& list = Request.VarList;
    for (const Binding& binding : m_bindings) {
        // A negative i shows every binding. Bindings whose variable lies past the list or has the
        // Off access flag are skipped.
        if (i >= 0 && binding.VarIndex != i)
            continue;
        if (binding.VarIndex >= list.Count() ||
            (list.Item(binding.VarIndex).Access & SnmpAccess::Off))
            continue;
        show(binding);
    }
}

void DeRAVARequest2Edits::show(const Binding& binding)
{
    const SnmpVar& var = Request.VarList.Item(binding.VarIndex);
    const Adapters adapters = adaptersOf(binding);
    if (adapters.empty())
        return;
    CvOptionList* options = optionsOf(binding);
    const bool whole = isWhole(binding);
    // A variable with options holds a label, so the label is turned back into its value before the
    // bytes are taken.
    const auto valueBytes = [&var] {
        return toBytes(var.Options ? var.Options->LabelToValue(var.Value) : var.Value, var.Syntax);
    };

    QString text = var.Value;
    QByteArray pieceBytes;
    // A piece is cut from the whole value's bytes at its offset with its own syntax, then shown as
    // text of that syntax.
    if (!whole) {
        pieceBytes = ValueText::CutPiece(valueBytes(), binding.Offset, binding.PieceSyntax);
        text = fromBytes(pieceBytes, binding.PieceSyntax);
    }
    if (options)
        text = options->ValueToLabel(text);

    // Each check box shows one bit, top bit first within each byte. A negative bit or a bit past
    // the value's bytes throws PieceOutOfRange.
    if (!binding.BitIndices.isEmpty()) {
        const QByteArray bytes = whole ? valueBytes() : pieceBytes;
        for (qsizetype k = 0; k < binding.BitIndices.size() && k < qsizetype(adapters.size());
             ++k) {
            ControlAdapter& box = *adapters[size_t(k)];
            if (isGone(box))
                continue;
            if (box.kind() != ControlAdapter::Kind::CheckBox)
                fail(ErrorCode::BadControlType);
            const int bit = binding.BitIndices.at(k);
            if (bit < 0 || bit / 8 >= bytes.size())
                fail(ErrorCode::PieceOutOfRange);
            box.setChecked(quint8(bytes.at(bit / 8)) & (0x80 >> (bit % 8)));
        }
        return;
    }

    ControlAdapter& first = *adapters.front();
    switch (first.kind()) {
    case ControlAdapter::Kind::Label:
        first.setText(text);
        return;
    case ControlAdapter::Kind::CheckBox:
        if (options) {
            // Matches by label first, then by value. Any option after the first checks the box,
            // while the first option or no match (-1) leaves it unchecked.
            int index = options->IndexOfLabel(text);
            if (index < 0)
                index = options->IndexOfValue(text);
            first.setChecked(index > 0);
        } else if (isBooleanSyntax(binding.PieceSyntax)) {
            // Only the exact text "true" checks the box.
            first.setChecked(text == QLatin1String("true"));
        } else {
            fail(ErrorCode::BadPieceSyntax);
        }
        return;
    case ControlAdapter::Kind::ComboBox: {
        // Without options the index is -1, which selects nothing.
        const int index = options ? options->SelectIndex(text) : -1;
        first.setItemIndex(index);
        if (adapters.size() > 1 && !isGone(*adapters[1])) {
            qsizetype cut = index >= 0 ? options->Label(index).size() : 0;
            if (index >= 0 && binding.PieceSyntax == ValueText::ObjectId)
                ++cut; // the dot between prefix and rest
            adapters[1]->setText(text.mid(cut));
        }
        return;
    }
    case ControlAdapter::Kind::RadioGroup:
        first.setItemIndex(options ? options->SelectIndex(text) : -1);
        return;
    case ControlAdapter::Kind::Edit:
    case ControlAdapter::Kind::Memo:
        // A single edit shows the whole text; several edits share it by the piece syntax.
        if (adapters.size() == 1)
            first.setText(text);
        else
            showInEdits(adapters, text, binding.PieceSyntax);
        return;
    default:
        fail(ErrorCode::BadControlType);
    }
}

void DeRAVARequest2Edits::ReadControls(int i)
{
    DeRAVAVarList& list = Request.VarList;
    // Only settable variables are read, and a variable without bindings keeps its Value.
    // DisplayString starts from an empty text; other syntaxes start from the current value, so
    // bytes no binding covers are kept.
    for (int v = 0; v < list.Count(); ++v) {
        if (i >= 0 && v != i)
            continue;
        if (!list.IsSettable(v))
            continue;
        SnmpVar& var = list.Item(v);
        QString current = var.Syntax == ValueText::DisplayString
                              ? QString()
                              : (var.Options ? var.Options->LabelToValue(var.Value) : var.Value);
        bool bound = false;
        for (const Binding& binding : m_bindings) {
            if (binding.VarIndex != v)
                continue;
            bound = true;
            QByteArray bytes;
            bool replaced = false;
            read(binding, bytes, replaced);
            // A whole binding sets the whole text; bindings of the same variable that follow
            // overlay their bytes on it.
            if (replaced) {
                // A whole-variable text binding gives the whole value.
                current = QString::fromUtf8(bytes);
                continue;
            }
            // Example: current bytes 01 02 03 and a 1-byte piece 0xFF at offset 1 give 01 FF 03.
            QByteArray merged = toBytes(current, var.Syntax);
            overlay(merged, binding.Offset, bytes);
            current = fromBytes(merged, var.Syntax);
        }
        if (bound)
            var.Value = var.Options ? var.Options->ValueToLabel(current) : current;
    }
}

// The piece of one binding: either the whole value text (replaced, as UTF-8 in bytes) or
// the piece's bytes to write at its offset.
void DeRAVARequest2Edits::read(const Binding& binding, QByteArray& bytes, bool& replaced)
{
    // A whole binding sets replaced and returns UTF-8 text; a piece returns its bytes. The caller
    // passes an empty bytes array.
    replaced = false;
    const Adapters adapters = adaptersOf(binding);
    if (adapters.empty())
        return;
    CvOptionList* options = optionsOf(binding);

    // The bytes grow only up to the highest listed bit. Since ReadControls overlays whole bytes,
    // bits of those bytes that are not listed are written as zero.
    if (!binding.BitIndices.isEmpty()) {
        for (qsizetype k = 0; k < binding.BitIndices.size() && k < qsizetype(adapters.size());
             ++k) {
            const ControlAdapter& box = *adapters[size_t(k)];
            if (isGone(box))
                continue;
            if (box.kind() != ControlAdapter::Kind::CheckBox)
                fail(ErrorCode::BadControlType);
            const int bit = binding.BitIndices.at(k);
            if (bit < 0)
                fail(ErrorCode::PieceOutOfRange);
            if (bytes.size() <= bit / 8)
                bytes.append(QByteArray(bit / 8 + 1 - bytes.size(), '\0'));
            const quint8 mask = quint8(0x80 >> (bit % 8));
            quint8 byte = quint8(bytes.at(bit / 8));
            byte = box.isChecked() ? quint8(byte | mask) : quint8(byte & ~mask);
            bytes[bit / 8] = char(byte);
        }
        return;
    }

    QString text;
    const ControlAdapter& first = *adapters.front();
    switch (first.kind()) {
    case ControlAdapter::Kind::Label:
        text = first.text();
        break;
    case ControlAdapter::Kind::CheckBox:
        if (options) {
            // Checked means option 1 and unchecked option 0. With fewer options than that, the
            // index itself is used as the text.
            const int index = first.isChecked() ? 1 : 0;
            text = index < options->Count() ? options->Label(index) : QString::number(index);
        } else if (isBooleanSyntax(binding.PieceSyntax)) {
            text = first.isChecked() ? QStringLiteral("true") : QStringLiteral("false");
        } else {
            fail(ErrorCode::BadPieceSyntax);
        }
        break;
    case ControlAdapter::Kind::ComboBox:
        text = first.text();
        if (adapters.size() > 1 && !isGone(*adapters[1])) {
            // The inverse of show: the prefix label plus the second control's text, with a dot
            // between them for ObjectId.
            if (binding.PieceSyntax == ValueText::ObjectId)
                text += QLatin1Char('.');
            text += adapters[1]->text();
        }
        break;
    case ControlAdapter::Kind::RadioGroup:
        text = first.text();
        break;
    case ControlAdapter::Kind::Edit:
    case ControlAdapter::Kind::Memo:
        text = adapters.size() == 1 ? first.text() : readFromEdits(adapters, binding.PieceSyntax);
        break;
    default:
        fail(ErrorCode::BadControlType);
    }
    // Controls show labels, so the label is turned back into its value before it is converted.
    if (options)
        text = options->LabelToValue(text);
    if (isWhole(binding)) {
        bytes = text.toUtf8();
        replaced = true;
        return;
    }
    // A piece becomes bytes of its own syntax; an empty or "(NULL)" text gives no bytes.
    bytes = toBytes(text, binding.PieceSyntax);
}

// --- list view ---

void DeRAVARequest2Edits::BindListView(QTreeWidget* listView, bool enableOnSelect)
{
    // The previous list's connection is dropped first, so only one list ever drives the controls;
    // a null list unbinds it.
    disconnect(m_selectionConnection);
    ListView = listView;
    EnableOnSelect = enableOnSelect ? 1 : 0;
    if (!listView)
        return;
    listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listView->setSelectionBehavior(QAbstractItemView::SelectRows);
    listView->setSelectionMode(QAbstractItemView::SingleSelection);
    listView->setRootIsDecorated(false);
    listView->setItemsExpandable(false);
    listView->setUniformRowHeights(true);
    listView->setAllColumnsShowFocus(true);
    // The selection stays as visible when the list loses the focus.
    QPalette palette = listView->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    listView->setPalette(palette);
    // The grid-line delegate replaces only a missing or plain styled delegate, so a delegate set
    // by the page stays.
    if (QAbstractItemDelegate* current = listView->itemDelegate();
        !current || current->metaObject() == &QStyledItemDelegate::staticMetaObject)
        listView->setItemDelegate(new GridLineDelegate(listView));
    m_selectionConnection =
        connect(listView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &DeRAVARequest2Edits::onSelectionChanged);
    RebuildColumns();
}

void DeRAVARequest2Edits::RebuildColumns()
{
    const DeRAVAVarList& list = Request.VarList;
    // Leading columns come first, then the value columns. Column c of every row belongs to
    // m_columnVars[c], which RowTexts and ReadSelectedRow both rely on.
    m_columnVars.clear();
    for (int v = 0; v < list.Count(); ++v)
        if (list.IsLeadingColumn(v))
            m_columnVars << v;
    const qsizetype leading = m_columnVars.size();
    for (int v = 0; v < list.Count(); ++v)
        if (list.IsValueColumn(v))
            m_columnVars << v;

    QTreeWidget* view = ListView;
    if (!view)
        return;
    // A fresh tree widget has Qt's one default column "1": that is no designed column.
    const bool designed =
        !(view->columnCount() == 1 && view->headerItem()->text(0) == QLatin1String("1"));
    // Designed columns are kept when there are enough of them; otherwise the columns are rebuilt
    // from the variable names.
    if (designed && view->columnCount() >= m_columnVars.size())
        return;
    QStringList captions;
    for (int v : std::as_const(m_columnVars))
        captions << list.Item(v).Name;
    view->setColumnCount(int(captions.size()));
    view->setHeaderLabels(captions);
    const QFontMetrics metrics = view->header()->fontMetrics();
    for (int c = 0; c < captions.size(); ++c) {
        // Leading columns are hidden. Each visible column is sized to its caption plus 20 pixels.
        view->setColumnHidden(c, c < leading);
        if (c >= leading)
            view->header()->resizeSection(c, metrics.horizontalAdvance(captions.at(c)) + 20);
    }
}

QStringList DeRAVARequest2Edits::RowTexts() const
{
    QStringList texts;
    texts.reserve(m_columnVars.size());
    for (int v : m_columnVars)
        texts << Request.VarList.Item(v).Value;
    return texts;
}

QTreeWidgetItem* DeRAVARequest2Edits::AddRow()
{
    if (!ListView)
        return nullptr;
    auto* item = new QTreeWidgetItem(RowTexts());
    AppendRow(item);
    return item;
}

void DeRAVARequest2Edits::AppendRow(QTreeWidgetItem* item)
{
    // Rows are added at once unless a synchronous walk is running. In that case they are held in
    // m_receivedRows, owned here, until ShowReceivedRows adds them.
    if (Async || !Busy) {
        ListView->addTopLevelItem(item);
        return;
    }
    m_receivedRows.append(item);
}

void DeRAVARequest2Edits::ShowReceivedRows(bool walkEnded)
{
    if (m_receivedRows.isEmpty())
        return;
    // Within 250 ms of the last batch, a walk that is still running holds back rows while the last
    // added row already lies below the viewport. The first batch is never held back, because
    // BeforeGet invalidates the clock.
    if (!walkEnded && ListView && m_rowsShown.isValid() &&
        m_rowsShown.elapsed() < kHiddenRowsIntervalMs) {
        // Lines below the visible ones wait: they would only move the scroll bar.
        const int count = ListView->topLevelItemCount();
        if (count > 0 && ListView->isVisible() &&
            ListView->visualItemRect(ListView->topLevelItem(count - 1)).top() >
                ListView->viewport()->height())
            return;
    }
    m_rowsShown.start();
    QList<QTreeWidgetItem*> rows;
    rows.swap(m_receivedRows);
    // Without a list view the held-back rows have no owner left, so they are deleted.
    if (ListView)
        ListView->addTopLevelItems(rows);
    else
        qDeleteAll(rows);
}

void DeRAVARequest2Edits::ReadSelectedRow()
{
    if (!ListView)
        return;
    const QList<QTreeWidgetItem*> selected = ListView->selectedItems();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem* item = selected.front();
    // Cells are copied into their variables in column order; a cell's UserRole data wins over its
    // shown text.
    for (qsizetype k = 0; k < m_columnVars.size(); ++k) {
        // A cell that shows something else than its value (a line number) keeps the value.
        const QVariant value = item->data(int(k), Qt::UserRole);
        Request.VarList.Item(m_columnVars.at(k)).Value =
            value.isValid() ? value.toString() : item->text(int(k));
    }
}

void DeRAVARequest2Edits::onSelectionChanged(const QItemSelection& selected,
                                             const QItemSelection& deselected)
{
    QTreeWidget* view = ListView;
    // m_clearing is set while BeforeGet clears the list, so the selection lost by clearing runs no
    // handler.
    if (m_clearing || !view)
        return;
    const auto itemsOf = [view](const QItemSelection& selection) {
        QList<QTreeWidgetItem*> items;
        // Only column-0 indices are used, so each row counts once even though a whole row is
        // selected.
        for (const QModelIndex& index : selection.indexes())
            if (index.column() == 0)
                if (QTreeWidgetItem* item = view->topLevelItem(index.row()))
                    items << item;
        return items;
    };
    // A handler can close the page and destroy this object; once the token expires, nothing here
    // is touched again.
    const std::weak_ptr<int> life = LifeToken();
    try {
        for (QTreeWidgetItem* item : itemsOf(deselected)) {
            ListItemSelected(view, item, false);
            if (life.expired())
                return;
        }
        for (QTreeWidgetItem* item : itemsOf(selected)) {
            ListItemSelected(view, item, true);
            if (life.expired())
                return;
        }
    } catch (const DeRAVAException& e) {
        DeRAVAError error;
        error.Code = e.code();
        error.Message = e.message();
        ReportGetError(&error);
    }
}

void DeRAVARequest2Edits::ListItemSelected(QTreeWidget* listView, QTreeWidgetItem* item,
                                           bool selected)
{
    // The page's own handler runs first, for selection and deselection alike.
    if (SavedSelectHandler) {
        const std::weak_ptr<int> life = LifeToken();
        SavedSelectHandler(listView, item, selected);
        if (life.expired())
            return; // the page's handler closed the page
    }
    if (!selected)
        return;
    // Order matters: controls are enabled, then the row's cells go into the variables, then every
    // binding shows them.
    if (EnableOnSelect)
        EnableControls(true);
    ReadSelectedRow();
    ShowValues(-1);
}

// --- refresh and apply steps ---

void DeRAVARequest2Edits::BeforeGet()
{
    // The columns are rebuilt because the variable list may have changed. Rows still held back are
    // deleted and the batch clock is reset before the list is cleared.
    if (ListView) {
        RebuildColumns();
        qDeleteAll(m_receivedRows);
        m_receivedRows.clear();
        m_rowsShown.invalidate();
        m_clearing = true;
        ListView->clear();
        m_clearing = false;
    }
    if (BeforeRefresh)
        BeforeRefresh();
}

void DeRAVARequest2Edits::BeforeSet()
{
    if (BeforeApply)
        BeforeApply();
}

void DeRAVARequest2Edits::ValuesReceived()
{
    // With a list view each answer becomes one row. A synchronous walk then lets events run, which
    // is where held-back rows get shown. Without a list view the values go into the controls.
    if (ListView) {
        AddRow();
        if (!Async)
            ProcessPendingMessages();
        return;
    }
    ShowValues(-1);
}

void DeRAVARequest2Edits::CollectValues()
{
    // All values are cleared first so that no old answer is sent. The selected row's cells then
    // fill the variables, and bound controls override them for the settable variables.
    DeRAVAVarList& list = Request.VarList;
    for (int v = 0; v < list.Count(); ++v)
        list.Item(v).Value.clear();
    if (ListView)
        ReadSelectedRow();
    ReadControls(-1);
}

void DeRAVARequest2Edits::GetFinished()
{
    // Nothing can be edited until a line is chosen; a line the user chose while the walk was
    // still adding lines stays editable (choosing it again would not enable it).
    if (ListView && Request.VarList.ListKind == SnmpListKind::Table && EnableOnSelect &&
        ListView->selectedItems().isEmpty())
        EnableControls(false);
    if (AfterRefresh)
        AfterRefresh();
}

void DeRAVARequest2Edits::SetFinished()
{
    // The page's callback runs after the apply has completed.
    if (AfterApply)
        AfterApply();
}
