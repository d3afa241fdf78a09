/*
 * Builds the captioned blocks, grids and item-column lists that sit below the DANFE header. The
 * layouts compute every value text themselves; these functions only place those texts under fixed
 * captions with fixed widths and alignments. Cells without an explicit width carry 0. The paisagem
 * flag chooses longer captions, wider cells and extra columns for landscape, and the shorter forms
 * for portrait.
 */
#include "fiscal/danfe/DanfeBlocos.h"

namespace zc::fiscal::danfe {

namespace {
// Captions are UTF-8 literals because many hold accented letters. Every cell made here starts with
// destaque false; callers set it afterwards where they want a highlight.
DanfeCelula cel(const char* rotulo, const QString& valor, double largura = 0, Qt::Alignment a = Qt::AlignLeft) {
    return {QString::fromUtf8(rotulo), valor, largura, a, false};
}
constexpr Qt::Alignment kDir = Qt::AlignRight;
constexpr Qt::Alignment kCentro = Qt::AlignHCenter;
}  // namespace

DanfeBloco BlocoDestinatario(const TextosDestinatario& t) {
    DanfeBloco b;
    b.titulo = QStringLiteral("DESTINATÁRIO / REMETENTE");
    b.tituloRotacionado = QStringLiteral("DESTINATÁRIO\n/ REMETENTE");
    b.linhas = {{cel("NOME / RAZÃO SOCIAL", t.nome), cel("CNPJ / CPF", t.documento, 125, kCentro),
                 cel("DATA DA EMISSÃO", t.emissao, 83, kCentro)},
                {cel("ENDEREÇO", t.endereco), cel("BAIRRO / DISTRITO", t.bairro, 152), cel("CEP", t.cep, 73, kCentro),
                 cel("DATA SAÍDA / ENTRADA", t.saida, 83, kCentro)},
                {cel("MUNICÍPIO", t.municipio), cel("FONE / FAX", t.fone, 146), cel("UF", t.uf, 40, kCentro),
                 cel("INSCRIÇÃO ESTADUAL", t.ie, 116), cel("HORA DA SAÍDA", t.hora, 83, kCentro)}};
    return b;
}

DanfeBloco BlocoLocal(bool retirada, const TextosLocal& t) {
    DanfeBloco b;
    b.titulo = retirada ? QStringLiteral("INFORMAÇÕES DO LOCAL DE RETIRADA") : QStringLiteral("INFORMAÇÕES DO LOCAL DE ENTREGA");
    b.tituloRotacionado = retirada ? QStringLiteral("INFORMAÇÕES\nDE RETIRADA") : QStringLiteral("INFORMAÇÕES\nDE ENTREGA");
    b.linhas = {{cel("NOME / RAZÃO SOCIAL", t.nome), cel("CNPJ / CPF", t.documento, 125, kCentro),
                 cel("INSCRIÇÃO ESTADUAL", t.ie, 116)},
                {cel("ENDEREÇO", t.endereco), cel("BAIRRO / DISTRITO", t.bairro, 152), cel("CEP", t.cep, 73, kCentro)},
                {cel("MUNICÍPIO", t.municipio), cel("UF", t.uf, 40, kCentro), cel("TELEFONE / FAX", t.fone, 146)}};
    return b;
}

DanfeBloco BlocoFatura(const TextosFatura& t) {
    DanfeBloco b;
    b.titulo = QStringLiteral("FATURA");
    b.tituloRotacionado = QStringLiteral("FATURA");
    // The first invoice cell takes its caption from the caller as a QString rather than a literal,
    // and it is the only highlighted cell in this block.
    DanfeCelula primeira{t.rotulo, t.valor, 0, Qt::AlignLeft, true};
    // When numero is empty, the four remaining cells get blank captions. Their values are still
    // placed, so the row reads as the first cell alone.
    b.linhas = {{primeira, cel(t.numero.isEmpty() ? "" : "NÚMERO", t.numero, 175),
                 cel(t.numero.isEmpty() ? "" : "VALOR ORIGINAL", t.original, 102, kDir),
                 cel(t.numero.isEmpty() ? "" : "VALOR DESCONTO", t.desconto, 111, kDir),
                 cel(t.numero.isEmpty() ? "" : "VALOR LÍQUIDO", t.liquido, 88, kDir)}};
    return b;
}

DanfeBloco BlocoImposto(const TextosImposto& t, bool paisagem) {
    DanfeBloco b;
    b.titulo = QStringLiteral("CÁLCULO DO IMPOSTO");
    b.tituloRotacionado = QStringLiteral("CÁLCULO\nDO IMPOSTO");
    std::vector<DanfeCelula> l1{cel("BASE DE CÁLCULO DO ICMS", t.vBC, 0, kDir), cel("VALOR DO ICMS", t.vICMS, 0, kDir),
                                cel(paisagem ? "BASE CÁLC. ICMS SUBSTITUIÇÃO" : "BASE CÁLC. ICMS SUBST.", t.vBCST, 0, kDir),
                                cel(paisagem ? "VALOR DO ICMS SUBSTITUIÇÃO" : "VALOR DO ICMS SUBST.", t.vST, 0, kDir)};
    // The approximate-tributes cell is optional, so the first row has five or six cells before the
    // products total is appended.
    if (t.mostrarTributos)
        l1.push_back(cel(paisagem ? "VALOR APROXIMADO DOS TRIBUTOS" : "VALOR APROX. DOS TRIBUTOS", t.vTotTrib, 0, kDir));
    // The products total and the note total share one width: 208 in landscape and 167 in portrait.
    // This keeps the two right-hand cells aligned across both rows.
    l1.push_back(cel("VALOR TOTAL DOS PRODUTOS", t.vProd, paisagem ? 208 : 167, kDir));
    DanfeCelula total = cel("VALOR TOTAL DA NOTA", t.vNF, paisagem ? 208 : 167, kDir);
    // The note total is the only highlighted cell in the tax block.
    total.destaque = true;
    b.linhas = {l1,
                {cel("VALOR DO FRETE", t.vFrete, 0, kDir), cel("VALOR DO SEGURO", t.vSeg, 0, kDir), cel("DESCONTO", t.vDesc, 0, kDir),
                 cel(paisagem ? "OUTRAS DESPESAS ACESSÓRIAS" : "OUTRAS DESP. ACESS.", t.vOutro, 0, kDir),
                 cel("VALOR DO IPI", t.vIPI, 0, kDir), total}};
    return b;
}

DanfeBloco BlocoTransporte(const TextosTransporte& t) {
    DanfeBloco b;
    b.titulo = QStringLiteral("TRANSPORTADOR / VOLUMES TRANSPORTADOS");
    b.tituloRotacionado = QStringLiteral("TRANSPORTADOR\nVOL. TRANSP.");
    b.linhas = {{cel("RAZÃO SOCIAL", t.nome), cel("FRETE POR CONTA", t.frete, 100, kCentro), cel("CÓDIGO ANTT", t.antt, 78),
                 cel("PLACA DO VEÍCULO", t.placa, 75), cel("UF", t.ufVeiculo, 28, kCentro), cel("CNPJ / CPF", t.documento, 122, kCentro)},
                {cel("ENDEREÇO", t.endereco), cel("MUNICÍPIO", t.municipio, 200), cel("UF", t.uf, 28, kCentro),
                 cel("INSCRIÇÃO ESTADUAL", t.ie, 122)}};
    // The volume list is copied so that an empty list can become one default volume. That way at
    // least one volume row with its captions always prints, even with blank values.
    std::vector<TextosVolume> vols = t.volumes;
    if (vols.empty()) vols.emplace_back();
    for (const TextosVolume& v : vols)
        b.linhas.push_back({cel("QUANTIDADE", v.quantidade, 92, kDir), cel("ESPÉCIE", v.especie), cel("MARCA", v.marca),
                            cel("NUMERAÇÃO", v.numeracao), cel("PESO BRUTO", v.pesoB, 122, kDir),
                            cel("PESO LÍQUIDO", v.pesoL, 122, kDir)});
    return b;
}

DanfeGrade GradeDuplicatas(bool paisagem) {
    DanfeGrade g;
    g.titulo = QStringLiteral("DUPLICATAS");
    g.tituloRotacionado = QStringLiteral("DUPLICATA");
    g.rotulos = {QStringLiteral("Nº DUPLICATA"), QStringLiteral("VENC."), QStringLiteral("VALOR")};
    // Duplicate entries are laid out five per row in landscape and four in portrait. Payments use
    // the same counts.
    g.colunas = paisagem ? 5 : 4;
    return g;
}

DanfeGrade GradePagamentos(bool paisagem) {
    DanfeGrade g;
    g.titulo = QStringLiteral("PAGAMENTO");
    g.tituloRotacionado = QStringLiteral("PAGAMENTO");
    g.rotulos = {QStringLiteral("DESCRIÇÃO"), QStringLiteral("VALOR")};
    g.colunas = paisagem ? 5 : 4;
    return g;
}

std::vector<DanfeColunaItem> ColunasItens(const OpcoesColunas& o) {
    std::vector<DanfeColunaItem> c;
    const auto add = [&](const QString& r, double w, Qt::Alignment a = Qt::AlignLeft) { c.push_back({r, w, a}); };
    const double wCod = o.larguraCodigo;
    // The long caption is used only when the code column is wider than 113. At the default width
    // of 54, the abbreviated caption prints.
    add(wCod > 113 ? QStringLiteral("CÓDIGO DO PRODUTO / SERVIÇO") : QStringLiteral("CÓDIGO DO PROD. / SERV."), wCod);
    if (o.ean) add(QStringLiteral("EAN"), 70);
    // Description takes the remaining width after the code column, and 74 more when EAN is shown.
    // Default portrait: 243 − 54 = 189; with EAN: 243 − 54 − 74 = 115; landscape without EAN: 330
    // − 54 = 276.
    add(QStringLiteral("DESCRIÇÃO DO PRODUTO / SERVIÇO"), (o.paisagem ? 330 : 243) - wCod - (o.ean ? 74 : 0));
    add(QStringLiteral("NCM / SH"), 42, Qt::AlignHCenter);
    add(o.simplesNacional ? QStringLiteral("CSOSN / CST") : QStringLiteral("CST"), 26, Qt::AlignHCenter);
    add(QStringLiteral("CFOP"), 26, Qt::AlignHCenter);
    add(QStringLiteral("UNID."), 24, Qt::AlignHCenter);
    // With the discount column, quantity, unit value, total and discount take 45 + 50 + 52 + 45 =
    // 192. Without it, the three columns widen to 60 + 64 + 68 = 192, so the columns after them
    // stay in place either way.
    if (o.desconto) {
        add(QStringLiteral("QUANT."), 45, Qt::AlignRight);
        add(QStringLiteral("VALOR UNITÁRIO"), 50, Qt::AlignRight);
        add(QStringLiteral("VALOR TOTAL"), 52, Qt::AlignRight);
        add(o.rotuloDesconto, 45, Qt::AlignRight);
    } else {
        add(QStringLiteral("QUANTIDADE"), 60, Qt::AlignRight);
        add(QStringLiteral("VALOR UNITÁRIO"), 64, Qt::AlignRight);
        add(QStringLiteral("VALOR TOTAL"), 68, Qt::AlignRight);
    }
    add(QStringLiteral("BASE CÁLC. ICMS"), 52, Qt::AlignRight);
    add(QStringLiteral("VALOR I.C.M.S."), 45, Qt::AlignRight);
    // Only landscape adds the ICMS ST base and value pair (52 + 45).
    if (o.paisagem) {
        add(QStringLiteral("BASE CALC ICMS S.T."), 52, Qt::AlignRight);
        add(QStringLiteral("VALOR ICMS S.T."), 45, Qt::AlignRight);
    }
    add(QStringLiteral("VALOR I.P.I."), 40, Qt::AlignRight);
    add(QStringLiteral("ALÍQ. ICMS"), 26, Qt::AlignRight);
    add(QStringLiteral("ALÍQ. IPI"), 26, Qt::AlignRight);
    return c;
}

// The ISSQN cells carry no widths. Every value except the municipal registration is right-aligned,
// like the other monetary cells.
std::vector<DanfeCelula> CelulasISSQN(const QString& im, const QString& vServ, const QString& vBC, const QString& vISS) {
    return {cel("INSCRIÇÃO MUNICIPAL", im), cel("VALOR TOTAL DOS SERVIÇOS", vServ, 0, kDir),
            cel("BASE DE CÁLCULO DO ISSQN", vBC, 0, kDir), cel("VALOR DO ISSQN", vISS, 0, kDir)};
}

}  // namespace zc::fiscal::danfe
