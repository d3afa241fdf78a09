// Setting one header field by name, as the order front ends do for the fields they edit directly.

#include "orders/OrderEngine.h"
#include "orders/OrderError.h"

#include <array>

namespace zc::orders {

namespace {

enum class Kind { Text, Int, Money, Double, Bool, Date, DateTime };

// Each entry ties a header field name to one member of AuxCtr. Only the pointer that matches kind
// is set; the others stay null and are never dereferenced for that entry.
struct FieldDesc {
    const char* name;
    Kind kind;
    int width;  // text fields: characters kept
    QString AuxCtr::* text = nullptr;
    int AuxCtr::* integer = nullptr;
    Money AuxCtr::* money = nullptr;
    double AuxCtr::* number = nullptr;
};

// These helpers fill fields by position, so each one sets just the pointer for its kind. None of
// them sets the double pointer.
constexpr FieldDesc T(const char* n, int w, QString AuxCtr::* p) { return {n, Kind::Text, w, p}; }
constexpr FieldDesc I(const char* n, int AuxCtr::* p) { return {n, Kind::Int, 0, nullptr, p}; }
constexpr FieldDesc M(const char* n, Money AuxCtr::* p) { return {n, Kind::Money, 0, nullptr, nullptr, p}; }

// The header fields a front end may set by name (dates, flags and the commission are set directly).
const std::array kFields = {
    I("NPED", &AuxCtr::NPED), T("OP", 1, &AuxCtr::OP), T("USUARIO", 10, &AuxCtr::USUARIO),
    T("CLIFORN", 8, &AuxCtr::CLIFORN), T("TIPO", 1, &AuxCtr::TIPO), T("HORA", 5, &AuxCtr::HORA),
    M("VLPED", &AuxCtr::VLPED), T("FPG", 2, &AuxCtr::FPG), I("PARC", &AuxCtr::PARC), T("SERIE", 3, &AuxCtr::SERIE),
    T("CAIXA", 2, &AuxCtr::CAIXA), T("ES", 1, &AuxCtr::ES), T("VENDEDOR", 10, &AuxCtr::VENDEDOR),
    M("VLIPI", &AuxCtr::VLIPI), T("TRANSP", 5, &AuxCtr::TRANSP), T("FRETECTA", 1, &AuxCtr::FRETECTA),
    I("QTCOMPL", &AuxCtr::QTCOMPL), T("ESPECIE", 10, &AuxCtr::ESPECIE), T("PESO", 10, &AuxCtr::PESO),
    T("PLIQ", 10, &AuxCtr::PLIQ), T("INSTITUICAO", 6, &AuxCtr::INSTITUICAO), T("OBSNF", 0, &AuxCtr::OBSNF),
    T("CGR", 6, &AuxCtr::CGR), T("FILIAL", 3, &AuxCtr::FILIAL), I("NSITE", &AuxCtr::NSITE),
    T("RASTREAMENTO", 13, &AuxCtr::RASTREAMENTO), M("VLFRETE", &AuxCtr::VLFRETE), I("ENTREGA", &AuxCtr::ENTREGA),
    T("TPNF", 2, &AuxCtr::TPNF), I("NARQ", &AuxCtr::Narq), M("BASEICMS", &AuxCtr::BASEICMS),
    M("VLICMS", &AuxCtr::VLICMS), M("BASEICMSST", &AuxCtr::BASEICMSST), M("VLICMSST", &AuxCtr::VLICMSST),
    M("BASEIPI", &AuxCtr::BASEIPI), M("VLACESS", &AuxCtr::VLACESS), M("VLSEG", &AuxCtr::VLSEG),
    T("CPFCNPJ", 18, &AuxCtr::CPFCNPJ), M("PIS", &AuxCtr::PIS), M("COFINS", &AuxCtr::COFINS),
    M("VPIS", &AuxCtr::VPIS), M("VCOFINS", &AuxCtr::VCOFINS), I("QTDE", &AuxCtr::QTDE),
    M("TOTALLISTA", &AuxCtr::TOTALLISTA), M("TOTALDESC", &AuxCtr::TOTALDESC), M("TOTALNF", &AuxCtr::TOTALNF),
    T("BX", 1, &AuxCtr::BX), T("OBS", 0, &AuxCtr::OBS), I("ALUNO", &AuxCtr::ALUNO), T("NDOCTO", 16, &AuxCtr::NDOCTO),
    T("USAUTORIZA", 10, &AuxCtr::USAUTORIZA), T("NPEDCLI", 20, &AuxCtr::NPEDCLI), T("ENV", 1, &AuxCtr::ENV),
    M("TOTALLIQ", &AuxCtr::TOTALLIQ), M("TOTALOUTROS", &AuxCtr::TOTALOUTROS), M("TOTALPROD", &AuxCtr::TOTALPROD),
    T("UF", 2, &AuxCtr::UF), T("COMPL", 4, &AuxCtr::COMPL), M("VLOUTROS", &AuxCtr::VLOUTROS), I("NF", &AuxCtr::NF),
};

// Surrounding spaces are ignored, so " 12 " gives 12. A value such as "12,5" or an empty string
// throws, and the message shows the text as it was passed.
int toInteger(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok) throw OrderError(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
    return v;
}

// Numbers are typed with the program's decimal comma; a point only groups thousands before it.
Money toNumber(const QString& text) {
    Money m;
    // The text is rejected when a point comes after the first comma, or when there is a point but
    // no comma, since indexOf then returns -1. For example, "1.234,56" passes (comma at 5, point
    // at 1), while "1234.56" and "1,234.5" both throw before Money::parse is tried.
    const int dot = text.lastIndexOf(QLatin1Char('.'));
    const bool badPoint = dot >= 0 && (text.indexOf(QLatin1Char(',')) < dot);
    if (badPoint || !Money::parse(text, &m))
        throw OrderError(QStringLiteral("'%1' não é um valor numérico válido").arg(text));
    return m;
}

}  // namespace

// The name is found by a case-insensitive linear search, and an unknown name throws before the
// value is parsed. The tag chooses how the value is read: "T" keeps the raw text, "I" reads an
// integer and "F" reads a decimal. Any other tag returns without changing anything.
void OrderEngine::SetOrderHeaderField(const QString& field, const QString& value, const QString& tag) {
    const FieldDesc* f = nullptr;
    for (const FieldDesc& d : kFields)
        if (field.compare(QLatin1String(d.name), Qt::CaseInsensitive) == 0) { f = &d; break; }
    if (!f) throw OrderError(QStringLiteral("Campo '%1' não encontrado").arg(field));

    QString text;
    Money number;
    int integer = 0;
    // An "I" value is also kept as Money and as text, so it can go into a field of any kind. An
    // "F" value is kept as its four-decimal text as well.
    if (tag == QLatin1String("T")) text = value;
    else if (tag == QLatin1String("I")) { integer = toInteger(value); number = Money::fromUnits(integer); text = QString::number(integer); }
    else if (tag == QLatin1String("F")) { number = toNumber(value); text = number.toString(4); }
    else return;

    // A "T" value is parsed only here, by the target's kind. It must therefore be an integer for
    // an Int field and must pass toNumber for a Money field.
    const bool fromText = tag == QLatin1String("T");
    switch (f->kind) {
    case Kind::Text:
        // A positive width truncates the text, so "ABCDEFGHIJK" sent to USUARIO (width 10) keeps
        // "ABCDEFGHIJ". Width 0 (OBSNF, OBS) keeps the whole text.
        m_ctr.*(f->text) = f->width > 0 ? text.left(f->width) : text;
        break;
    case Kind::Int:
        if (fromText) integer = toInteger(text);
        else if (tag == QLatin1String("F")) {
            // An "F" value goes into an integer field only when it has no fraction. "12,0000"
            // stores 12, while "12,5" throws with the value as typed.
            if (number.rounded(0) != number) throw OrderError(QStringLiteral("'%1' não é um valor inteiro válido").arg(value));
            integer = int(number.raw() / Money::kScale);
        }
        m_ctr.*(f->integer) = integer;
        break;
    case Kind::Money:
        // An "I" value arrives here as Money::fromUnits of the integer.
        m_ctr.*(f->money) = fromText ? toNumber(text) : number;
        break;
    default:
        break;
    }
}

}  // namespace zc::orders
