/*
 * Formats single fields into unattached elements of the writer's document, records each broken
 * size or presence rule as an alert, and gives the readers the counterparts that turn parsed nodes
 * back into typed values. AddNode is the centre: it renders the value by field type, checks the
 * text against min and max, calls AddAlert, and only then builds the element through the virtual
 * CreateElement. AddFieldCNPJCPF builds on AddNode, while WriteSignature works on the document
 * directly. XmlNodeContent reads back with the same kDecimais table, so a ftDec2 field written as
 * "12.34" reads as 12.34.
 */
#include "fiscal/xml/RIRiXmlWriter.h"

#include "fiscal/xml/DocumentValidators.h"
#include "fiscal/xml/XmlText.h"
#include "platform/types/Money.h"

#include <cmath>

namespace zc::fiscal::xml {

namespace {

// Decimal places indexed by the field type's ordinal: ftDec2 (6) gives 2, up to ftDec10 (13)
// giving 10. Only decimal types index it, so the leading zeros are never read.
constexpr int kDecimais[] = {0, 0, 0, 0, 0, 0, 2, 3, 4, 5, 6, 7, 8, 10};

bool isDecimal(TRIRiXmlFieldType t) { return t >= ftDec2 && t <= ftDec10; }

// The date-time of a value; null for the zero date (30/12/1899) and for what is no date.
QDateTime dateTimeOf(const QVariant& v)
{
    QDateTime dt;
    // A date becomes that day at midnight, and a time is put on the zero date. A QTime given to a
    // date field type therefore reads as empty, while the time types use only its time part.
    if (v.typeId() == QMetaType::QDate) dt = QDateTime(v.toDate(), QTime(0, 0));
    else if (v.typeId() == QMetaType::QTime) dt = QDateTime(QDate(1899, 12, 30), v.toTime());
    else dt = v.toDateTime();
    return dt;
}

// An invalid date-time counts as zero too, so a value that converts to no date, such as an empty
// string, makes a date field empty.
bool isZeroDate(const QDateTime& dt) { return !dt.isValid() || dt.date() == QDate(1899, 12, 30); }

// Renders a number with the decimals asked and reports whether it is zero and whether it has no
// fractional part, the flags AddNode uses for emptiness and for SuprimirDecimais.
QString decimalText(const QVariant& v, int decimals, bool& zero, bool& whole)
{
    if (v.metaType() == QMetaType::fromType<zc::Money>()) {
        const zc::Money m = v.value<zc::Money>();
        zero = m.isZero();
        whole = m.raw() % zc::Money::kScale == 0;
        // Money is printed with at most 4 decimals and padded with zeros beyond that: for 6
        // decimals, "1.2345" becomes "1.234500".
        if (decimals <= 4) return m.toString(decimals);
        return m.toString(4) + QString(decimals - 4, QLatin1Char('0'));
    }
    bool ok = false;
    // Strings are trimmed and may use a comma as the separator: " 1,5" with 2 decimals gives
    // "1.50".
    double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok)
                                                : v.toDouble(&ok);
    // Unparsable or infinite input counts as zero and whole, and always gives "0.00", whatever the
    // decimals asked.
    if (!ok || !std::isfinite(d)) {
        zero = whole = true;
        return QStringLiteral("0.00");
    }
    zero = d == 0;
    whole = std::trunc(d) == d;
    return QString::number(d, 'f', decimals);
}

}  // namespace

TRIRiXmlWriter::TRIRiXmlWriter() : m_document(std::make_unique<TRIRiXmlDocument>())
{
    // Replaces the document default: there is no XML declaration, empty elements are written as
    // start and end tags, and the output is not indented.
    m_document->SaveOptions = soNoDeclaration | soNoEmptyTags;
}

std::unique_ptr<TRIRiXmlNode> TRIRiXmlWriter::CreateElement(const QString& name, const QString& ns, const QString& prefix)
{
    // PrefixoPadrao "ns1" with name "infEvento" gives "ns1:infEvento"; ns and prefix reach the
    // document unchanged.
    const QString nome = PrefixoPadrao.isEmpty() ? name : PrefixoPadrao + QLatin1Char(':') + name;
    return m_document->CreateElement(nome, ns, prefix);
}

void TRIRiXmlWriter::AddAlert(const QString& ID, const QString& TAG, const QString& description, const QString& message)
{
    // A blank message records nothing. With the default FormatoAlerta, ID "HP01", TAG "CNPJ",
    // description "CNPJ" and message "Conteúdo inválido" give "TAG:CNPJ ID:HP01/CNPJ(CNPJ) -
    // Conteúdo inválido.".
    if (message.trimmed().isEmpty()) return;
    QString text = m_opcoes.FormatoAlerta;
    // No path of open groups is kept by a tree writer: the tag stands for it.
    text.replace(QLatin1String("%TAGNIVEL%"), TAG);
    text.replace(QLatin1String("%TAG%"), TAG);
    text.replace(QLatin1String("%ID%"), ID);
    text.replace(QLatin1String("%MSG%"), message);
    text.replace(QLatin1String("%DESCRICAO%"), description.trimmed());
    ListaDeAlertas.append(text);
}

std::unique_ptr<TRIRiXmlNode> TRIRiXmlWriter::AddNode(TRIRiXmlFieldType type, const QString& IDIn, const QString& TAGIn,
                                                      int min, int max, int occurrence, const QVariant& value,
                                                      const QString& description, bool ParseTextoXML,
                                                      const QString& attributeIn)
{
    // A negative occurrence skips the field entirely: no checks, no alerts and no element.
    if (occurrence < 0) return nullptr;
    const QString ID = IDIn.trimmed(), TAG = TAGIn.trimmed(), attribute = attributeIn.trimmed();
    QString text;
    bool empty = false;
    switch (type) {
    case ftText:
        text = value.toString().trimmed();
        empty = text.isEmpty();
        break;
    case ftRawText:
        text = value.toString();
        empty = text.isEmpty();
        break;
    case ftPaddedText:
        text = value.toString().trimmed();
        empty = text.isEmpty();
        // Pads on the left with zeros, so "45" with min 4 becomes "0045"; an empty value stays
        // empty.
        if (!empty && text.size() < min) text = text.rightJustified(min, QLatin1Char('0'));
        break;
    case ftDigits: {
        text = value.toString().trimmed();
        empty = text.isEmpty();
        bool digits = !empty;
        // Each character must be an ASCII digit from 0 to 9. After the alert the text is still
        // written as given.
        for (QChar c : text) digits = digits && c.unicode() >= '0' && c.unicode() <= '9';
        if (!digits) AddAlert(ID, TAG, description, QStringLiteral("Conteúdo inválido"));
        break;
    }
    case ftInteger:
    case ftInt64: {
        bool ok = false;
        const qint64 v = value.toString().trimmed().toLongLong(&ok);
        // ftInteger keeps only values inside 32 bits; a value out of range or not a number is
        // written as 0, with no alert of its own.
        const bool cabe = ok && (type == ftInt64 || (v >= INT32_MIN && v <= INT32_MAX));
        text = QString::number(cabe ? v : 0);
        // Zero counts as empty only for occurrence 0, so any other occurrence writes "0". Padding
        // to min follows: "7" with min 2 gives "07".
        empty = text == QLatin1String("0") && occurrence == 0;
        if (text.size() < min) text = text.rightJustified(min, QLatin1Char('0'));
        break;
    }
    case ftDate: case ftDateTime: case ftDateDigits: case ftDateDMY: case ftDateMDY: {
        const QDateTime dt = dateTimeOf(value);
        empty = isZeroDate(dt);
        if (empty) break;
        static const char* const kFormatos[] = {"yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ss", "yyyyMMdd", "dd/MM/yyyy", "MM/dd/yyyy"};
        const int f = type == ftDate ? 0 : type == ftDateTime ? 1 : type == ftDateDigits ? 2 : type == ftDateDMY ? 3 : 4;
        text = dt.toString(QLatin1String(kFormatos[f]));
        break;
    }
    case ftTime: case ftTimeDigits: {
        const QTime t = dateTimeOf(value).time();
        // Midnight counts as no time, so a time field holding 00:00:00 is empty.
        empty = !t.isValid() || (t.hour() == 0 && t.minute() == 0 && t.second() == 0);
        if (!empty) text = t.toString(type == ftTime ? QStringLiteral("HH:mm:ss") : QStringLiteral("HHmmss"));
        break;
    }
    case ftBoolean:
        // Booleans are never empty, so they are written whenever the field is built at all.
        text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        break;
    default: {
        bool zero = false, whole = false;
        text = decimalText(value, kDecimais[type], zero, whole);
        // With SuprimirDecimais a whole value drops its decimals (10 as ftDec2 gives "10", not
        // "10.00"), while fractional values keep all of them.
        if (m_opcoes.SuprimirDecimais && whole) text = decimalText(value, 0, zero, whole);
        // Without SuprimirDecimais both limits grow by one, so they count digits and leave the
        // separator out: ftDec2 with max 15 accepts the 16 characters of "1234567890123.45".
        if (!m_opcoes.SuprimirDecimais) { ++min; ++max; }
        if (m_opcoes.DecimalChar != '.') text.replace(QLatin1Char('.'), QLatin1Char(m_opcoes.DecimalChar));
        if (text.size() < min) text = text.rightJustified(min, QLatin1Char('0'));
        empty = zero && occurrence == 0;
        break;
    }
    }

    QString message;
    // Only a required (occurrence 1) empty field with a positive min is reported as missing. A
    // one-character text is never reported as too short.
    if (occurrence == 1 && empty && min > 0) message = QStringLiteral("Nenhum valor informado");
    else if (!empty && text.size() < min && text.size() >= 2) message = QStringLiteral("Tamanho menor que o mínimo permitido");
    // Checked last, so "too long" replaces any earlier message.
    if (text.size() > max) message = QStringLiteral("Tamanho maior que o máximo permitido");
    if (!message.isEmpty()) {
        // The raw value, not the formatted text, is appended in brackets to every message except
        // the missing-value one, and to none when the field is empty.
        if (!message.startsWith(QLatin1String("Nenhum")) && !empty)
            message += QStringLiteral(" [") + value.toString() + QLatin1Char(']');
        AddAlert(ID, TAG, description, message);
    }

    // Validation-only mode stops here, after every alert has been recorded.
    if (m_opcoes.SomenteValidar) return nullptr;
    // An empty field is written only with occurrence 1, as an element with no text; any other
    // occurrence leaves it out.
    if (empty && occurrence != 1) return nullptr;
    // Going through the virtual CreateElement applies PrefixoPadrao, and any override, to each
    // field element.
    std::unique_ptr<TRIRiXmlNode> node = CreateElement(TAG);
    if (!empty) {
        // The filter encodes the special characters; the tree encodes them again on output, so the
        // entities the filter made go back to their characters first.
        if (ParseTextoXML)
            text = DecodeXmlEntities(FilterXmlText(m_opcoes.RetirarEspacos, text, m_opcoes.RetirarAcentos, true,
                                                   m_opcoes.QuebraLinha));
        node->AppendText(text);
    }
    if (!attribute.isEmpty()) {
        // Split at the first '=': "versao=1.00" sets versao to "1.00". With no '=' the whole text
        // is the name and the value is empty.
        const int eq = attribute.indexOf(QLatin1Char('='));
        node->SetAttribute(attribute.left(eq).trimmed(), eq < 0 ? QString() : attribute.mid(eq + 1).trimmed());
    }
    return node;
}

std::unique_ptr<TRIRiXmlNode> TRIRiXmlWriter::AddFieldCNPJCPF(const QString& IDCNPJ, const QString& IDCPF,
                                                              const QString& document, int occurrence, bool fillZeros)
{
    // Only the digits count, so "123.456.789-09" gives 11 digits and takes the CPF branch.
    QString digits = OnlyNumber(document.trimmed());
    int n = int(digits.size());
    std::unique_ptr<TRIRiXmlNode> node;
    // One to eleven digits is taken as a CPF; none, or twelve or more, as a CNPJ.
    if (n >= 1 && n <= 11) {
        if (fillZeros && n != 11) {
            digits = digits.rightJustified(11, QLatin1Char('0'));
            n = 11;
        }
        // min 0 keeps a missing document from raising "Nenhum valor informado". The check digits
        // are validated separately, and any non-empty answer from ValidarCPF alerts.
        node = AddNode(ftText, IDCPF, QStringLiteral("CPF"), 0, 11, occurrence, digits);
        if (!ValidarCPF(digits).isEmpty()) AddAlert(IDCPF, QStringLiteral("CPF"), QStringLiteral("CPF"), QStringLiteral("Conteúdo inválido"));
    } else {
        // An empty CNPJ becomes fourteen zeros only when occurrence is not 0. With truncate set, a
        // number longer than 14 digits keeps its first 14.
        if (fillZeros && n != 14 && (occurrence != 0 || n > 0)) {
            digits = digits.rightJustified(14, QLatin1Char('0'), true);
            n = 14;
        }
        node = AddNode(ftText, IDCNPJ, QStringLiteral("CNPJ"), 0, 14, occurrence, digits);
        if (n > 0 && !ValidarCNPJ(digits).isEmpty())
            AddAlert(IDCNPJ, QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), QStringLiteral("Conteúdo inválido"));
    }
    // With fillZeros the length was already forced to 11 or 14, or left at 0, so this combined
    // alert (ID "HP01-HP02", say) fires only without it.
    if (n != 0 && n != 11 && n != 14)
        AddAlert(IDCNPJ + QLatin1Char('-') + IDCPF, QStringLiteral("CNPJ-CPF"), QStringLiteral("CNPJ/CPF"),
                 QStringLiteral("Conteúdo inválido"));
    return node;
}

std::unique_ptr<TRIRiXmlNode> TRIRiXmlWriter::WriteSignature(const TSignature& s)
{
    // Only Signature is created in the XML-DSig namespace, and it is created on the document
    // directly, so PrefixoPadrao is not put on it.
    auto sig = m_document->CreateElement(QStringLiteral("Signature"), QString::fromLatin1(kXmlDSigNamespace));
    // Children follow the XML-DSig order: SignedInfo, SignatureValue, KeyInfo. Inside Reference,
    // Transforms comes before DigestMethod and DigestValue.
    TRIRiXmlNode* info = sig->AddChild(QStringLiteral("SignedInfo"));
    info->AddChild(QStringLiteral("CanonicalizationMethod"))->SetAttribute(QStringLiteral("Algorithm"), QString::fromLatin1(kC14N10Algorithm));
    info->AddChild(QStringLiteral("SignatureMethod"))->SetAttribute(QStringLiteral("Algorithm"), QString::fromLatin1(kRsaSha1Algorithm));
    TRIRiXmlNode* ref = info->AddChild(QStringLiteral("Reference"));
    ref->SetAttribute(QStringLiteral("URI"), s.URI);
    // Transforms apply in the order listed: enveloped-signature removal, then canonicalisation.
    TRIRiXmlNode* transforms = ref->AddChild(QStringLiteral("Transforms"));
    transforms->AddChild(QStringLiteral("Transform"))
        ->SetAttribute(QStringLiteral("Algorithm"), QString::fromLatin1(kEnvelopedSignatureAlgorithm));
    transforms->AddChild(QStringLiteral("Transform"))->SetAttribute(QStringLiteral("Algorithm"), QString::fromLatin1(kC14N10Algorithm));
    ref->AddChild(QStringLiteral("DigestMethod"))->SetAttribute(QStringLiteral("Algorithm"), QString::fromLatin1(kSha1Algorithm));
    ref->AddChild(QStringLiteral("DigestValue"))->AppendText(s.DigestValue);
    sig->AddChild(QStringLiteral("SignatureValue"))->AppendText(s.SignatureValue);
    sig->AddChild(QStringLiteral("KeyInfo"))->AddChild(QStringLiteral("X509Data"))->AddChild(QStringLiteral("X509Certificate"))
        ->AppendText(s.X509Certificate);
    return sig;
}

QVariant XmlNodeContent(const TRIRiXmlNode* node, TRIRiXmlFieldType type)
{
    // Content is trimmed before any conversion.
    const QString c = node ? node->Content().trimmed() : QString();
    switch (type) {
    case ftText: case ftDigits: case ftRawText: case ftPaddedText:
        return c;
    case ftInteger: {
        bool ok = false;
        const int v = c.toInt(&ok);
        // A text that is not a 32-bit integer, overflow included, reads as 0.
        return ok ? v : 0;
    }
    case ftInt64: {
        bool ok = false;
        const qlonglong v = c.toLongLong(&ok);
        return ok ? v : 0LL;
    }
    case ftBoolean:
        return c.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    case ftDate: case ftDateTime: case ftDateDigits: case ftDateDMY: case ftDateMDY: {
        if (c.isEmpty()) return QDateTime();
        QDate d;
        // Only the leading date part is parsed, so a date followed by a time still reads. A date
        // that does not parse gives a null date-time.
        if (type == ftDateDMY) d = QDate::fromString(c.left(10), QStringLiteral("dd/MM/yyyy"));
        else if (type == ftDateMDY) d = QDate::fromString(c.left(10), QStringLiteral("MM/dd/yyyy"));
        else if (type == ftDateDigits) d = QDate::fromString(c.left(8), QStringLiteral("yyyyMMdd"));
        else d = QDate::fromString(c.left(10), QStringLiteral("yyyy-MM-dd"));
        QTime t(0, 0);
        // Characters 11 to 18 are the time: "...T14:30:05-03:00" reads 14:30:05 and the zone
        // offset is dropped. A bad time falls back to midnight.
        if (type == ftDateTime && c.size() >= 19) t = QTime::fromString(c.mid(11, 8), QStringLiteral("HH:mm:ss"));
        return d.isValid() ? QDateTime(d, t.isValid() ? t : QTime(0, 0)) : QDateTime();
    }
    case ftTime: case ftTimeDigits: {
        if (c.isEmpty()) return QTime();
        // ftTimeDigits is rebuilt with colons ("143005" becomes "14:30:05"). Unlike every other
        // type, a time that does not parse raises EConvertError.
        const QString s = type == ftTime ? c : c.left(2) + QLatin1Char(':') + c.mid(2, 2) + QLatin1Char(':') + c.mid(4, 2);
        const QTime t = QTime::fromString(s.left(8), QStringLiteral("HH:mm:ss"));
        if (!t.isValid()) throw EConvertError(QStringLiteral("'%1' não é uma hora válida").arg(c));
        return t;
    }
    default:
        break;
    }
    if (isDecimal(type)) {
        if (c.isEmpty()) return 0.0;
        // FloatIsIntString marks content that holds an integer count of the smallest unit: "1234"
        // read as ftDec2 gives 12.34.
        if (node && node->FloatIsIntString) {
            bool ok = false;
            const double v = c.toLongLong(&ok);
            return ok ? v / std::pow(10.0, kDecimais[type]) : 0.0;
        }
        bool ok = false;
        const double v = QString(c).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok ? v : 0.0;
    }
    // Reached only by a value outside the enumeration, since the switch and the decimal branch
    // cover all its members.
    throw ERIRiException(QStringLiteral("Node <%1> com conteúdo inválido. %2").arg(node ? node->Name() : QString(), c));
}

QString XmlAttributeContent(const TRIRiXmlAttribute* attribute)
{
    return attribute ? attribute->Content().trimmed() : QString();
}

QString XmlNodeCNPJCPF(const TRIRiXmlNode* node)
{
    if (!node) return QString();
    // Find matches the name exactly, so a prefixed "ns:CNPJ" is not seen. Both contents come back
    // trimmed.
    const QString cnpj = XmlNodeContent(node->Childrens().Find(QStringLiteral("CNPJ")), ftText).toString();
    if (!cnpj.trimmed().isEmpty()) return cnpj;
    return XmlNodeContent(node->Childrens().Find(QStringLiteral("CPF")), ftText).toString();
}

void XmlReadSignature(const TRIRiXmlNode* node, TSignature& signature)
{
    if (!node) return;
    // Children are looked up by local name, so a prefixed signature reads the same as an
    // unprefixed one.
    const TRIRiXmlNode* info = node->Childrens().FindAnyNs(QStringLiteral("SignedInfo"));
    const TRIRiXmlNode* ref = info ? info->Childrens().FindAnyNs(QStringLiteral("Reference")) : nullptr;
    const TRIRiXmlNode* key = node->Childrens().FindAnyNs(QStringLiteral("KeyInfo"));
    const TRIRiXmlNode* data = key ? key->Childrens().FindAnyNs(QStringLiteral("X509Data")) : nullptr;
    // Without a Reference, URI and DigestValue keep what the record held. SignatureValue is always
    // overwritten (empty when absent), and X509Certificate only when X509Data exists.
    if (ref) {
        signature.URI = XmlAttributeContent(ref->Attributes().Items(QStringLiteral("URI")));
        signature.DigestValue = XmlNodeContent(ref->Childrens().FindAnyNs(QStringLiteral("DigestValue")), ftText).toString();
    }
    signature.SignatureValue = XmlNodeContent(node->Childrens().FindAnyNs(QStringLiteral("SignatureValue")), ftText).toString();
    if (data)
        signature.X509Certificate =
            XmlNodeContent(data->Childrens().FindAnyNs(QStringLiteral("X509Certificate")), ftText).toString();
}

// Any value other than taHomologacao is written as "1".
QString RIRiTipoAmbienteToStr(TfscTipoAmbiente value) { return value == taHomologacao ? QStringLiteral("2") : QStringLiteral("1"); }

TfscTipoAmbiente StrToRIRiTipoAmbiente(bool& ok, const QString& text)
{
    // ok is true only for exactly "1" or "2", untrimmed; anything else still returns taProducao.
    ok = text == QLatin1String("1") || text == QLatin1String("2");
    return text == QLatin1String("2") ? taHomologacao : taProducao;
}

QString NormalizeBoolText(const QString& text)
{
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ? QStringLiteral("True") : QStringLiteral("False");
}

}  // namespace zc::fiscal::xml
