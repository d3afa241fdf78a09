/*
 * Keeps the typed, in-memory tables the DANFE prints from and builds the fixed set of them. Each
 * TDanfeTabela holds a list of field definitions, the rows already kept, and one pending row that
 * Append starts, Set fills and Post keeps. Every row is a vector of QVariant laid out in the same
 * order as m_campos, so a field's index from IndiceDoCampo addresses both. The TDanfeDatasets
 * constructor gives sixteen tables their fields and opens them, and leaves Eventos and
 * Inutilizacao closed and without fields. CamposEventos and CamposInutilizacao supply the field
 * lists for those two.
 */
#include "fiscal/danfe/DanfeDataset.h"

namespace zc::fiscal::danfe {

QStringList TDanfeTabela::NomesDosCampos() const {
    QStringList l;
    // Names come out in definition order, which is also the column order of every stored row.
    for (const CampoDef& c : m_campos) l << c.nome;
    return l;
}

// This is a linear scan, and the first case-insensitive match wins, so "cnpj" finds "CNPJ". The
// index it returns addresses both m_campos and every row in m_linhas.
int TDanfeTabela::IndiceDoCampo(const QString& nome) const {
    for (size_t i = 0; i < m_campos.size(); ++i)
        if (m_campos[i].nome.compare(nome, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

// Fechar drops the rows and any pending row. m_campos is never touched, so Abrir reopens the table
// with the same fields.
void TDanfeTabela::Esvaziar() {
    Fechar();
    Abrir();
}

void TDanfeTabela::Append() {
    // The pending row gets one null QVariant per field, so any field the fill never sets stays
    // null. Calling Append again before Post throws the earlier pending row away.
    m_pendente.assign(m_campos.size(), QVariant());
    m_editando = true;
}

void TDanfeTabela::Set(const QString& campo, const QVariant& valor) {
    const int i = IndiceDoCampo(campo);
    // An unknown field name, or a Set with no Append before it, is ignored without any error.
    if (i < 0 || !m_editando) return;
    const CampoDef& def = m_campos[size_t(i)];
    QVariant v = valor;
    switch (def.tipo) {
    // A size of 0 means no limit, because left(-1) returns the whole string. With tx("UF", 2), the
    // value "SPX" is stored as "SP".
    case TipoCampo::Texto: v = valor.toString().left(def.tamanho > 0 ? def.tamanho : -1); break;
    // A value that does not convert becomes 0, following QVariant's conversion rules; the Inteiro
    // and Booleano cases below work the same way.
    case TipoCampo::Float: v = valor.toDouble(); break;
    case TipoCampo::Inteiro: v = valor.toInt(); break;
    case TipoCampo::Booleano: v = valor.toBool(); break;
    // DataHora, Blob and Grafico values are stored exactly as given.
    default: break;
    }
    m_pendente[size_t(i)] = v;
}

void TDanfeTabela::Post() {
    // A Post with no pending row does nothing, so calling it twice keeps only one row.
    if (!m_editando) return;
    m_linhas.push_back(std::move(m_pendente));
    // A moved-from vector is left in an unspecified state, so it is cleared here to leave a known
    // empty pending row.
    m_pendente.clear();
    m_editando = false;
}

QVariant TDanfeTabela::Valor(int linha, const QString& campo) const {
    const int i = IndiceDoCampo(campo);
    // An unknown field or an out-of-range row gives an invalid QVariant. Texto turns that into an
    // empty string, and IsNull reports it as null.
    if (i < 0 || linha < 0 || linha >= RecordCount()) return {};
    return m_linhas[size_t(linha)][size_t(i)];
}

namespace {

// Only tx carries a length; the other helpers store 0, which Set ignores for non-text types.
CampoDef tx(const char* n, int t) { return {QString::fromLatin1(n), TipoCampo::Texto, t}; }
CampoDef fl(const char* n) { return {QString::fromLatin1(n), TipoCampo::Float, 0}; }
CampoDef in(const char* n) { return {QString::fromLatin1(n), TipoCampo::Inteiro, 0}; }
CampoDef dt(const char* n) { return {QString::fromLatin1(n), TipoCampo::DataHora, 0}; }
CampoDef bl(const char* n) { return {QString::fromLatin1(n), TipoCampo::Blob, 0}; }

// Each call builds a new vector, so LocalRetirada and LocalEntrega receive separate but identical
// definitions.
std::vector<CampoDef> camposLocal() {
    return {tx("CNPJ", 18), tx("XLgr", 60), tx("Nro", 60), tx("XCpl", 60), tx("XBairro", 60), tx("CMun", 7),
            tx("XMun", 60), tx("UF", 2), tx("XNome", 60), tx("CEP", 9), tx("CPais", 4), tx("XPais", 60),
            tx("Fone", 17), tx("IE", 15)};
}

}  // namespace

TDanfeDatasets::TDanfeDatasets() {
    Identificacao.DefinirCampos({tx("Id", 44), fl("Versao"), tx("Chave", 60), tx("cUF", 2), tx("cNF", 9), tx("NatOp", 60),
                                 tx("IndPag", 1), tx("Mod_", 2), tx("Serie", 3), tx("NNF", 11), tx("DEmi", 19),
                                 tx("DSaiEnt", 10), tx("TpNF", 1), tx("CMunFG", 7), tx("TpImp", 1), tx("TpEmis", 1),
                                 tx("CDV", 1), tx("TpAmb", 1), tx("FinNFe", 1), tx("ProcEmi", 1), tx("VerProc", 6),
                                 tx("HoraSaida", 10), tx("MensagemFiscal", 200), tx("URL", 1000), tx("xPed", 20)});
    Emitente.DefinirCampos({tx("CNPJ", 18), tx("XNome", 60), tx("XFant", 60), tx("XLgr", 60), tx("Nro", 60), tx("XCpl", 60),
                            tx("XBairro", 60), tx("CMun", 7), tx("XMun", 60), tx("UF", 2), tx("CEP", 9), tx("CPais", 4),
                            tx("XPais", 60), tx("Fone", 17), tx("IE", 15), tx("IM", 15), tx("IEST", 15), tx("CRT", 1),
                            tx("DESCR_CST", 30), tx("DADOS_ENDERECO", 1000)});
    Destinatario.DefinirCampos({tx("CNPJCPF", 20), tx("XNome", 60), tx("XLgr", 60), tx("Nro", 60), tx("XCpl", 60),
                                tx("XBairro", 60), tx("CMun", 7), tx("XMun", 60), tx("UF", 2), tx("CEP", 9), tx("CPais", 4),
                                tx("XPais", 60), tx("Fone", 17), tx("IE", 18), tx("Consumidor", 400)});
    DadosProdutos.DefinirCampos(
        {tx("CProd", 60),   tx("cEAN", 60),     tx("XProd", 120),     tx("infAdProd", 1000), tx("NCM", 9),
         tx("EXTIPI", 8),   tx("genero", 8),    tx("CFOP", 4),        tx("UCom", 6),         fl("QCom"),
         fl("VUnCom"),      tx("VProd", 18),    tx("cEANTrib", 60),   tx("UTrib", 6),        fl("QTrib"),
         fl("vUnTrib"),     tx("vFrete", 18),   tx("vOutro", 18),     tx("vSeg", 18),        tx("vDesc", 18),
         tx("ORIGEM", 1),   tx("CST", 3),       tx("vBC", 18),        tx("pICMS", 18),       tx("vICMS", 18),
         tx("vIPI", 18),    tx("vIPIDevol", 18), tx("pIPI", 18),      tx("VTotTrib", 18),    tx("ChaveNFe", 50),
         tx("vISSQN", 18),  tx("vBcISSQN", 18), tx("vBcST", 18),      tx("pMVAST", 18),      tx("pICMSST", 18),
         tx("vICMSST", 18), tx("DescricaoProduto", 10000), tx("Unidade", 14), tx("Quantidade", 50),
         tx("ValorUnitario", 50), tx("ValorLiquido", 18), tx("ValorAcrescimos", 18), tx("ValorDescontos", 18),
         tx("xPed", 15),    in("nItemPed")});
    // Two entries are written out in full because no helper exists for Grafico or Booleano. The
    // 1000 given for QrCodeLateral's neighbour, the Grafico field, is stored but only Texto fields
    // use a size.
    Parametros.DefinirCampos(
        {tx("poscanhoto", 1), tx("ResumoCanhoto", 200), tx("Mensagem0", 60), tx("Imagem", 256), tx("Sistema", 300),
         tx("Usuario", 60), tx("Site", 60), tx("Email", 60), tx("Desconto", 60), tx("TotalLiquido", 60),
         tx("ChaveAcesso_Descricao", 90), tx("Contingencia_ID", 36), tx("Contingencia_Descricao", 60),
         tx("Contingencia_Valor", 60), in("LinhasPorPagina"), tx("LogoExpandido", 1), tx("DESCR_CST", 30),
         tx("ConsultaAutenticidade", 300), tx("sDisplayFormat", 25), in("iFormato"), in("Casas_qCom"),
         in("Casas_vUnCom"), tx("Mask_qCom", 30), tx("Mask_vUnCom", 30), bl("LogoCarregado"),
         {QStringLiteral("QrCodeCarregado"), TipoCampo::Grafico, 1000}, tx("QrCodeLateral", 1), tx("ImprimeEm1Linha", 1),
         tx("ImprimeEmDuasLinhas", 1), tx("DescricaoViaEstabelec", 30), in("QtdeItens"),
         tx("ExpandirDadosAdicionaisAuto", 1), in("ImprimeDescAcrescItem"), tx("nProt", 30), dt("dhRecbto"),
         tx("poscanhotolayout", 1), {QStringLiteral("ExibeICMSDesoneradoComoDesconto"), TipoCampo::Booleano, 0}});
    Duplicatas.DefinirCampos({tx("NDup", 60), tx("DVenc", 10), fl("VDup"), tx("ChaveNFe", 50)});
    CalculoImposto.DefinirCampos({fl("VBC"), fl("VICMS"), fl("VBCST"), fl("VST"), fl("VProd"), fl("VFrete"), fl("VSeg"),
                                  fl("VDesc"), fl("vICMSDeson"), fl("VII"), fl("VIPI"), fl("VPIS"), fl("VCOFINS"),
                                  fl("VOutro"), fl("VNF"), fl("VTotTrib"), fl("VTribPerc"), tx("VTribFonte", 100),
                                  fl("vTotPago"), fl("vTroco"), fl("ValorApagar"), fl("VFCP"), fl("VFCPST"),
                                  fl("VFCPSTRet"), fl("VIPIDevol")});
    Transportador.DefinirCampos({tx("ModFrete", 20), tx("CNPJCPF", 18), tx("XNome", 60), tx("IE", 15), tx("XEnder", 60),
                                 tx("XMun", 60), tx("UF", 2)});
    Veiculo.DefinirCampos({tx("PLACA", 8), tx("UF", 2), tx("RNTC", 20)});
    Volumes.DefinirCampos({fl("QVol"), tx("Esp", 60), tx("Marca", 60), tx("NVol", 60), fl("PesoL"), fl("PesoB")});
    ISSQN.DefinirCampos({fl("vSERV"), fl("vBC"), fl("vISS"), fl("vDescIncond"), fl("vISSRet")});
    Fatura.DefinirCampos({in("iForma"), tx("Pagamento", 20), tx("nFat", 60), fl("vOrig"), fl("vDesc"), fl("vLiq")});
    LocalRetirada.DefinirCampos(camposLocal());
    LocalEntrega.DefinirCampos(camposLocal());
    InformacoesAdicionais.DefinirCampos({tx("OBS", 6900), in("LinhasOBS"), tx("MensagemSEFAZ", 200)});
    Pagamento.DefinirCampos({tx("tPag", 50), fl("vPag"), fl("vTroco"), tx("CNPJ", 50), tx("tBand", 50), tx("cAut", 20)});
    // Events and voidings are created without fields; each fill defines them anew.
    for (TDanfeTabela* t : Todas())
        if (t != &Eventos && t != &Inutilizacao) t->Abrir();
}

// The result points into this object, so the pointers are valid only while it lives. The order
// matches the declaration order of the members.
std::vector<TDanfeTabela*> TDanfeDatasets::Todas() {
    return {&Identificacao, &Emitente,      &Destinatario,  &DadosProdutos,         &CalculoImposto, &Transportador,
            &Veiculo,       &Volumes,       &Eventos,       &ISSQN,                 &Fatura,         &LocalRetirada,
            &LocalEntrega,  &InformacoesAdicionais, &Pagamento, &Parametros,     &Duplicatas,     &Inutilizacao};
}

// The lookup compares against each table's Nome, ignoring case. It returns nullptr when no table
// matches.
TDanfeTabela* TDanfeDatasets::PorNome(const QString& nome) {
    for (TDanfeTabela* t : Todas())
        if (t->Nome.compare(nome, Qt::CaseInsensitive) == 0) return t;
    return nullptr;
}

// The constructor never applies this list; a caller has to pass it to Eventos.DefinirCampos before
// filling that table.
std::vector<CampoDef> TDanfeDatasets::CamposEventos() {
    return {tx("DescricaoTipoEvento", 150), tx("Modelo", 2), tx("Serie", 3), tx("Numero", 9), tx("MesAno", 5),
            tx("Barras", 44), tx("ChaveAcesso", 60), in("cOrgao"), tx("tpAmb", 100), dt("dhEvento"),
            tx("TipoEvento", 6), tx("DescEvento", 100), in("nSeqEvento"), tx("versaoEvento", 10), in("cStat"),
            tx("xMotivo", 100), tx("nProt", 20), dt("dhRegEvento"), bl("xJust"), bl("xCondUso"), bl("xCorrecao")};
}

// As with CamposEventos, this list has to be applied to Inutilizacao by the caller before that
// table is filled.
std::vector<CampoDef> TDanfeDatasets::CamposInutilizacao() {
    return {tx("ID", 44), tx("CNPJ", 20), tx("nProt", 20), in("Modelo"), in("Serie"), in("Ano"), in("nNFIni"),
            in("nNFFin"), tx("xJust", 50), tx("versao", 20), tx("TpAmb", 32), tx("verAplic", 20), in("cStat"),
            tx("xMotivo", 50), tx("cUF", 2), dt("dhRecbto")};
}

}  // namespace zc::fiscal::danfe
