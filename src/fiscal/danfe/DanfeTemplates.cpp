/*
 * Builds the three views the template DANFE draws (the portrait note, one event, one voiding) from
 * the named tables in TDanfeDatasets, turning each field into the text that is printed.
 * Single-record tables (identification, issuer, recipient, parameters, tax totals) are read at row
 * 0; instalments, payments, volumes and products are read row by row. Every builder begins the
 * same way: layout font, margins copied from the owner component, and the logo where the page has
 * one. The builders only fill the view; drawing and paging happen elsewhere, over the view as
 * returned.
 */
#include "fiscal/danfe/DanfeTemplates.h"

#include "fiscal/danfe/DanfeBlocos.h"
#include "fiscal/danfe/DanfeDesenho.h"
#include "fiscal/danfe/DANFEClass.h"
#include "fiscal/danfe/DFeReportFortes.h"
#include "platform/report/ReportFont.h"

#include <QFileInfo>

namespace zc::fiscal::danfe {

namespace {

QString dinheiroT(const QVariant& v) { return FormatarValor(v.toDouble()); }
// Only positive weights print, through the ",0.000" mask; zero or a negative weight gives an empty
// cell.
QString pesoT(double v) { return v > 0 ? FormatarComMascara(v, QStringLiteral(",0.000")) : QString(); }

// The user text is appended right after the time with no separator, so any spacing has to come
// from the Usuario field itself.
QString linhaDeImpressao(const QString& usuario) {
    return QStringLiteral("DATA / HORA DA IMPRESSÃO: ") + FormatarDataHora(QDateTime::currentDateTime()) + usuario;
}

}  // namespace

DanfeView ModeloDanfeRetrato(TDanfeDatasets& ds, const TRIRiDFeDANFeReport& owner) {
    DanfeView v;
    v.fontePadrao = report::reportFontFamily();
    AplicarMargens(v, owner);
    TDanfeTabela &id = ds.Identificacao, &em = ds.Emitente, &de = ds.Destinatario, &pa = ds.Parametros,
                 &ci = ds.CalculoImposto;
    // dynamic_cast gives null when the owner is not the NF-e component; the discount-column test
    // below then keeps the column.
    const auto* nfeOwner = dynamic_cast<const TRIRiNFeDANFEClass*>(&owner);
    v.titulo = id.Texto(0, QStringLiteral("Id"));
    v.canhotoFrase = QStringLiteral("RECEBEMOS DE %1 OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO")
                         .arg(em.Texto(0, QStringLiteral("XNome")));
    v.canhotoResumo = pa.Texto(0, QStringLiteral("ResumoCanhoto"));
    // The stub position and layout are stored as integer text; toInt gives 0 for empty or
    // non-numeric text before the cast to the enum.
    v.posCanhoto = xml::TPosRecibo(pa.Texto(0, QStringLiteral("poscanhoto")).toInt());
    v.layoutCanhoto = xml::TPosReciboLayout(pa.Texto(0, QStringLiteral("poscanhotolayout")).toInt());
    v.chaveDigitos = id.Texto(0, QStringLiteral("Id"));
    v.chaveFormatada = id.Texto(0, QStringLiteral("Chave"));
    v.emitenteNome = {em.Texto(0, QStringLiteral("XNome"))};
    // Each address line prints on its own row; empty lines are kept here, while the consultation
    // lines below drop them through SkipEmptyParts.
    v.emitenteEndereco = TextoMemo(em.Texto(0, QStringLiteral("DADOS_ENDERECO"))).split(u'\n');
    v.logo = TDFeReportFortes::CarregarLogo(owner.Logo);
    v.tpNF = id.Texto(0, QStringLiteral("TpNF"));
    v.numero = QStringLiteral("Nº ") + id.Texto(0, QStringLiteral("NNF"));
    // rightJustified pads without truncating: series "1" gives "SÉRIE 001", and "1234" stays
    // "SÉRIE 1234".
    v.serie = QStringLiteral("SÉRIE ") + id.Texto(0, QStringLiteral("Serie")).rightJustified(3, u'0');
    v.textoMarcaDagua = pa.Texto(0, QStringLiteral("Mensagem0"));
    v.consulta = TextoMemo(pa.Texto(0, QStringLiteral("ConsultaAutenticidade"))).split(u'\n', Qt::SkipEmptyParts);
    v.chaveContingencia = pa.Texto(0, QStringLiteral("Contingencia_ID"));
    v.protocoloRotulo = pa.Texto(0, QStringLiteral("Contingencia_Descricao"));
    v.protocoloValor = pa.Texto(0, QStringLiteral("Contingencia_Valor"));
    v.natOp = id.Texto(0, QStringLiteral("NatOp"));
    // All three cells have width 0, so they share the space left in the row; only the CNPJ cell is
    // centred.
    v.linhaInscricoes = {{QStringLiteral("INSCRIÇÃO ESTADUAL"), em.Texto(0, QStringLiteral("IE"))},
                         {QStringLiteral("INSCRIÇÃO ESTADUAL DO SUBST. TRIB."), em.Texto(0, QStringLiteral("IEST"))},
                         {QStringLiteral("CNPJ / CPF"), em.Texto(0, QStringLiteral("CNPJ")), 0, Qt::AlignHCenter}};
    // Any emission type other than "1", including an empty field, adds the contingency notice.
    if (id.Texto(0, QStringLiteral("TpEmis")) != QLatin1String("1")) {
        v.avisoContingencia = QStringLiteral("DANFE em Contingência - Impresso em decorrência de problemas técnicos");
    }

    // A number of "0" is left out. For example XLgr "Rua A", Nro "10" and XCpl "Sala 2" give "Rua
    // A, 10 Sala 2".
    QString endereco = de.Texto(0, QStringLiteral("XLgr"));
    if (de.Texto(0, QStringLiteral("Nro")) != QLatin1String("0")) endereco += QStringLiteral(", ") + de.Texto(0, QStringLiteral("Nro"));
    if (!de.Texto(0, QStringLiteral("XCpl")).isEmpty()) endereco += u' ' + de.Texto(0, QStringLiteral("XCpl"));
    // left(10) keeps only the first ten characters of the issue field, its date part. The cell
    // order must match what BlocoDestinatario expects.
    v.blocos.push_back(BlocoDestinatario({de.Texto(0, QStringLiteral("XNome")), de.Texto(0, QStringLiteral("CNPJCPF")),
                                          id.Texto(0, QStringLiteral("DEmi")).left(10), endereco, de.Texto(0, QStringLiteral("XBairro")),
                                          de.Texto(0, QStringLiteral("CEP")), id.Texto(0, QStringLiteral("DSaiEnt")),
                                          de.Texto(0, QStringLiteral("XMun")), de.Texto(0, QStringLiteral("Fone")),
                                          de.Texto(0, QStringLiteral("UF")), de.Texto(0, QStringLiteral("IE")),
                                          id.Texto(0, QStringLiteral("HoraSaida"))}));
    // Pickup comes before delivery, so that is the print order of the two blocks; a table with no
    // rows adds no block. Here the complement is joined with " - ", not with a space as for the
    // recipient.
    for (bool retirada : {true, false}) {
        TDanfeTabela& l = retirada ? ds.LocalRetirada : ds.LocalEntrega;
        if (l.RecordCount() == 0) continue;
        QString e = l.Texto(0, QStringLiteral("XLgr"));
        if (l.Texto(0, QStringLiteral("Nro")) != QLatin1String("0")) e += QStringLiteral(", ") + l.Texto(0, QStringLiteral("Nro"));
        if (!l.Texto(0, QStringLiteral("XCpl")).isEmpty()) e += QStringLiteral(" - ") + l.Texto(0, QStringLiteral("XCpl"));
        v.blocos.push_back(BlocoLocal(retirada, {l.Texto(0, QStringLiteral("XNome")), l.Texto(0, QStringLiteral("CNPJ")),
                                                 l.Texto(0, QStringLiteral("IE")), e, l.Texto(0, QStringLiteral("XBairro")),
                                                 l.Texto(0, QStringLiteral("CEP")), l.Texto(0, QStringLiteral("XMun")),
                                                 l.Texto(0, QStringLiteral("UF")), l.Texto(0, QStringLiteral("Fone"))}));
    }
    // Without an invoice number the three money cells stay blank, so a payment description alone
    // does not print zeros.
    if (ds.Fatura.RecordCount() > 0) {
        TDanfeTabela& f = ds.Fatura;
        const QString nFat = f.Texto(0, QStringLiteral("nFat"));
        v.blocos.push_back(BlocoFatura({QString(), f.Texto(0, QStringLiteral("Pagamento")), nFat,
                                        nFat.isEmpty() ? QString() : dinheiroT(f.Valor(0, QStringLiteral("vOrig"))),
                                        nFat.isEmpty() ? QString() : dinheiroT(f.Valor(0, QStringLiteral("vDesc"))),
                                        nFat.isEmpty() ? QString() : dinheiroT(f.Valor(0, QStringLiteral("vLiq")))}));
    }
    // Set after the recipient, place and invoice blocks and before the tax block, so the
    // instalment and payment grids print between the invoice and the taxes.
    v.posicaoGrades = int(v.blocos.size());
    if (ds.Duplicatas.RecordCount() > 0) {
        DanfeGrade g = GradeDuplicatas(false);
        // One slot per instalment row: number, due date, value.
        for (int i = 0; i < ds.Duplicatas.RecordCount(); ++i)
            g.entradas.push_back({ds.Duplicatas.Texto(i, QStringLiteral("NDup")), ds.Duplicatas.Texto(i, QStringLiteral("DVenc")),
                                  dinheiroT(ds.Duplicatas.Valor(i, QStringLiteral("VDup")))});
        v.grades.push_back(g);
    }
    if (ds.Pagamento.RecordCount() > 0) {
        DanfeGrade g = GradePagamentos(false);
        for (int i = 0; i < ds.Pagamento.RecordCount(); ++i)
            g.entradas.push_back({ds.Pagamento.Texto(i, QStringLiteral("tPag")), dinheiroT(ds.Pagamento.Valor(i, QStringLiteral("vPag")))});
        v.grades.push_back(g);
    }
    TextosImposto ti;
    // Each missing total becomes a formatted zero through dinheiroT.
    ti.vBC = dinheiroT(ci[QStringLiteral("VBC")]);
    ti.vICMS = dinheiroT(ci[QStringLiteral("VICMS")]);
    ti.vBCST = dinheiroT(ci[QStringLiteral("VBCST")]);
    ti.vST = dinheiroT(ci[QStringLiteral("VST")]);
    // The approximate-tax total shows only when the field is present and above zero.
    ti.mostrarTributos = !ci[QStringLiteral("VTotTrib")].isNull() && ci[QStringLiteral("VTotTrib")].toDouble() > 0;
    ti.vTotTrib = dinheiroT(ci[QStringLiteral("VTotTrib")]);
    ti.vProd = dinheiroT(ci[QStringLiteral("VProd")]);
    ti.vFrete = dinheiroT(ci[QStringLiteral("VFrete")]);
    ti.vSeg = dinheiroT(ci[QStringLiteral("VSeg")]);
    ti.vDesc = dinheiroT(ci[QStringLiteral("VDesc")]);
    ti.vOutro = dinheiroT(ci[QStringLiteral("VOutro")]);
    ti.vIPI = dinheiroT(ci[QStringLiteral("VIPI")]);
    ti.vNF = dinheiroT(ci[QStringLiteral("VNF")]);
    v.blocos.push_back(BlocoImposto(ti, false));
    TDanfeTabela &tr = ds.Transportador, &ve = ds.Veiculo;
    // Aggregate order follows TextosTransporte: carrier, freight mode, vehicle, carrier address
    // and IE, then the volume list filled below.
    TextosTransporte tt{tr.Texto(0, QStringLiteral("XNome")), tr.Texto(0, QStringLiteral("ModFrete")), ve.Texto(0, QStringLiteral("RNTC")),
                        ve.Texto(0, QStringLiteral("PLACA")), ve.Texto(0, QStringLiteral("UF")), tr.Texto(0, QStringLiteral("CNPJCPF")),
                        tr.Texto(0, QStringLiteral("XEnder")), tr.Texto(0, QStringLiteral("XMun")), tr.Texto(0, QStringLiteral("UF")),
                        tr.Texto(0, QStringLiteral("IE")), {}};
    for (int i = 0; i < ds.Volumes.RecordCount(); ++i) {
        // QString::number drops a zero fraction: 2.0 prints "2" and 1.5 prints "1.5"; zero or less
        // leaves the cell empty.
        const double q = ds.Volumes.Valor(i, QStringLiteral("QVol")).toDouble();
        tt.volumes.push_back({q > 0 ? QString::number(q) : QString(), ds.Volumes.Texto(i, QStringLiteral("Esp")),
                              ds.Volumes.Texto(i, QStringLiteral("Marca")), ds.Volumes.Texto(i, QStringLiteral("NVol")),
                              pesoT(ds.Volumes.Valor(i, QStringLiteral("PesoB")).toDouble()),
                              pesoT(ds.Volumes.Valor(i, QStringLiteral("PesoL")).toDouble())});
    }
    v.blocos.push_back(BlocoTransporte(tt));

    OpcoesColunas oc;
    // CRT "1" or "4" counts as Simples Nacional; any other value, empty included, does not.
    oc.simplesNacional = em.Texto(0, QStringLiteral("CRT")) == QLatin1String("1") || em.Texto(0, QStringLiteral("CRT")) == QLatin1String("4");
    // The same oc drives both the columns and the per-item cells below, so the optional discount
    // cell stays aligned with its column.
    oc.desconto = !nfeOwner || nfeOwner->ManterColunaDesconto(ci[QStringLiteral("VDesc")].toDouble());
    oc.rotuloDesconto = pa.Texto(0, QStringLiteral("Desconto")) == QLatin1String("%") ? QStringLiteral("DESC. %") : QStringLiteral("DESCONTO");
    v.colunas = ColunasItens(oc);
    TDanfeTabela& dp = ds.DadosProdutos;
    const bool separado = owner.ExibeInforAdicProduto == infSeparadamente;
    for (int i = 0; i < dp.RecordCount(); ++i) {
        const auto c = [&](const char* f) { return dp.Texto(i, QString::fromLatin1(f)); };
        DanfeItem it;
        // Nine fixed cells in column order; origin and CST share one cell by concatenation, e.g.
        // "0" and "00" give "000".
        it.celulas = {c("CProd"), c("DescricaoProduto"), c("NCM"), c("ORIGEM") + c("CST"), c("CFOP"), c("Unidade"),
                      c("Quantidade"), c("ValorUnitario"), c("VProd")};
        if (oc.desconto) it.celulas << c("vDesc");
        it.celulas << c("vBC") << c("vICMS") << c("vIPI") << c("pICMS") << c("pIPI");
        // Additional product text prints under the row only in the separate display mode, trimmed
        // so that whitespace alone gives no line.
        if (separado) it.infAdicional = c("infAdProd").trimmed();
        v.itens.push_back(it);
    }
    // The ISSQN block needs both a municipal registration and a positive sum of service value,
    // base and tax; otherwise issqn stays empty and no block prints.
    if (!em.Texto(0, QStringLiteral("IM")).isEmpty() &&
        ds.ISSQN[QStringLiteral("vSERV")].toDouble() + ds.ISSQN[QStringLiteral("vBC")].toDouble() + ds.ISSQN[QStringLiteral("vISS")].toDouble() > 0)
        v.issqn = CelulasISSQN(em.Texto(0, QStringLiteral("IM")), dinheiroT(ds.ISSQN[QStringLiteral("vSERV")]),
                               dinheiroT(ds.ISSQN[QStringLiteral("vBC")]), dinheiroT(ds.ISSQN[QStringLiteral("vISS")]));
    // The owner's line-break character becomes a real newline so the observation wraps as
    // intended.
    v.infComplementares = ds.InformacoesAdicionais.Texto(0, QStringLiteral("OBS")).replace(owner.CaractereQuebraDeLinha(), QStringLiteral("\n"));
    v.reservadoFisco = ds.InformacoesAdicionais.Texto(0, QStringLiteral("MensagemSEFAZ"));
    // Only the exact text "S" turns automatic expansion on.
    v.expandirDadosAdicionais = pa.Texto(0, QStringLiteral("ExpandirDadosAdicionaisAuto")) == QLatin1String("S");
    v.linhaImpressao = linhaDeImpressao(pa.Texto(0, QStringLiteral("Usuario")));
    v.sistema = pa.Texto(0, QStringLiteral("Sistema"));
    return v;
}

// Reads row 0 of the events table; the issuer and recipient bands come from the note tables only
// when possuiNFe is set.
EventoView ModeloEventos(TDanfeDatasets& ds, bool possuiNFe, const TRIRiDFeDANFeReport& owner) {
    EventoView v;
    v.fontePadrao = report::reportFontFamily();
    AplicarMargens(v, owner);
    TDanfeTabela& e = ds.Eventos;
    const auto c = [&](const char* f) { return e.Texto(0, QString::fromLatin1(f)); };
    v.logo = TDFeReportFortes::CarregarLogo(owner.Logo);
    v.titulo = c("DescricaoTipoEvento");
    v.tituloDocumento = c("Barras");
    v.modelo = c("Modelo");
    v.serie = c("Serie");
    // Groups the number in threes: "000001234" gives "000.001.234"; a shorter text leaves empty
    // trailing groups.
    v.numero = c("Numero").mid(0, 3) + u'.' + c("Numero").mid(3, 3) + u'.' + c("Numero").mid(6, 3);
    v.mesAno = c("MesAno");
    v.chaveFormatada = c("ChaveAcesso");
    v.chaveDigitos = c("Barras");
    // A missing status reads as 0 and hides the status text.
    const int cStat = e.Valor(0, QStringLiteral("cStat")).toInt();
    // An invalid registration time, or one with a year before 1900, prints blank.
    const QDateTime dhReg = e.Valor(0, QStringLiteral("dhRegEvento")).toDateTime();
    v.linhasEvento = {{{QStringLiteral("ORGAO"), c("cOrgao"), 80}, {QStringLiteral("AMBIENTE"), c("tpAmb")},
                       {QStringLiteral("DATA / HORA DO EVENTO"), FormatarDataHora(e.Valor(0, QStringLiteral("dhEvento")).toDateTime()), 160}},
                      {{QStringLiteral("EVENTO"), c("TipoEvento"), 80}, {QStringLiteral("DESCRIÇÃO DO EVENTO"), c("DescEvento")},
                       {QStringLiteral("SEQUÊNCIA DO EVENTO"), c("nSeqEvento"), 110}, {QStringLiteral("VERSÃO DO EVENTO"), c("versaoEvento"), 100}},
                      {{QStringLiteral("STATUS"), cStat != 0 ? c("cStat") + QStringLiteral(" - ") + c("xMotivo") : QString()},
                       {QStringLiteral("PROTOCOLO"), c("nProt"), 150},
                       {QStringLiteral("DATA / HORA DO REGISTRO"),
                        dhReg.isValid() && dhReg.date().year() >= 1900 ? FormatarDataHora(dhReg) : QString(), 160}}};
    // Type 110110 (the correction letter) shows the conditions and the correction and hides the
    // justification; every other type shows only the justification.
    const bool cce = c("TipoEvento") == QLatin1String("110110");
    v.justificativaVisivel = !cce;
    v.justificativa = c("xJust");
    v.condicoesVisivel = cce;
    v.correcaoVisivel = cce;
    v.condicoes = c("xCondUso");
    v.correcao = c("xCorrecao");
    if (possuiNFe && ds.Emitente.RecordCount() > 0) {
        TDanfeTabela &em = ds.Emitente, &de = ds.Destinatario;
        // The document number is passed in because the issuer keeps it in "CNPJ" and the recipient
        // in "CNPJCPF". The street and number are always joined with ", ".
        const auto partes = [](TDanfeTabela& t, const QString& doc) -> std::vector<std::vector<DanfeCelula>> {
            const auto x = [&](const char* f) { return t.Texto(0, QString::fromLatin1(f)); };
            return {{{QStringLiteral("NOME / RAZÃO SOCIAL"), x("XNome")}, {QStringLiteral("CNPJ / CPF"), doc, 160}},
                    {{QStringLiteral("ENDEREÇO"), x("XLgr") + QStringLiteral(", ") + x("Nro")},
                     {QStringLiteral("BAIRRO / DISTRITO"), x("XBairro"), 160}, {QStringLiteral("CEP"), x("CEP"), 80}},
                    {{QStringLiteral("MUNICÍPIO"), x("XMun")}, {QStringLiteral("FONE / FAX"), x("Fone"), 130},
                     {QStringLiteral("UF"), x("UF"), 40}, {QStringLiteral("INSCRIÇÃO ESTADUAL"), x("IE"), 130}}};
        };
        // Empty vectors, left when the condition fails, mean that no band prints.
        v.emitente = partes(em, em.Texto(0, QStringLiteral("CNPJ")));
        v.destinatario = partes(de, de.Texto(0, QStringLiteral("CNPJCPF")));
    }
    v.linhaImpressao = linhaDeImpressao(ds.Parametros.Texto(0, QStringLiteral("Usuario")));
    // The system text comes from the owner here, not from the parameters table as in the portrait
    // DANFE.
    v.sistema = owner.Sistema;
    return v;
}

InutilizacaoView ModeloInutilizacao(TDanfeDatasets& ds, const TRIRiDFeDANFeReport& owner) {
    InutilizacaoView v;
    v.fontePadrao = report::reportFontFamily();
    AplicarMargens(v, owner);
    TDanfeTabela& t = ds.Inutilizacao;
    const auto c = [&](const char* f) { return t.Texto(0, QString::fromLatin1(f)); };
    v.tituloDocumento = QStringLiteral("Inutilização");
    // Three rows: authority and environment, then year, model, series and range, then status and
    // protocol.
    v.linhas = {{{QStringLiteral("ORGÃO"), c("cUF"), 120}, {QStringLiteral("AMBIENTE"), c("TpAmb")}},
                {{QStringLiteral("ANO"), c("Ano"), 80}, {QStringLiteral("MODELO"), c("Modelo"), 80}, {QStringLiteral("SÉRIE"), c("Serie"), 80},
                 {QStringLiteral("NÚMERAÇÃO INUTILIZADA"), c("nNFIni") + QStringLiteral(" a ") + c("nNFFin")}},
                {{QStringLiteral("STATUS"), c("cStat") + QStringLiteral(" - ") + c("xMotivo")},
                 {QStringLiteral("Nº PROTOCOLO"), c("nProt") + u' ' + FormatarDataHora(t.Valor(0, QStringLiteral("dhRecbto")).toDateTime()), 260}}};
    v.justificativa = c("xJust");
    // No user on this line; the user is added to the system text instead.
    v.linhaImpressao = QStringLiteral("DATA E HORA DA IMPRESSÃO: ") + FormatarDataHora(QDateTime::currentDateTime());
    v.sistema = owner.Sistema.trimmed();
    // System "S" and user "U" give "S - U"; an empty system gives just "U".
    if (!owner.Usuario.isEmpty()) v.sistema = v.sistema.isEmpty() ? owner.Usuario : v.sistema + QStringLiteral(" - ") + owner.Usuario;
    return v;
}

}  // namespace zc::fiscal::danfe
