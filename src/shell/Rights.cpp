/*
 * Holds the users register as static tables: the full and fair-edition tab lists with their boxes,
 * the members each group box sets, and the rules by which an edition or switch enables or hides
 * boxes and tabs. rightColumns and isGroupRight are both derived by scanning rightsTabs, so a box
 * added to that table reaches them with no further edit. Column lookups lower-case the name first,
 * while tab names are compared exactly. Each table is a function-local static, built on first call
 * and returned by reference.
 */
#include "shell/Rights.h"

#include <QSet>

namespace zc::shell {

// Tabs in display order. Every tab opens with a group box, and a tab may hold several groups: Rel
// 1 holds fcx, cobr and analisecp. A column may appear in two tabs, as bol does under
// Adm/Financeiro and Utilitários, and rightColumns lists it once.
const std::vector<RightsTab>& rightsTabs() {
    // The third field marks a group box; when it is left out, the member initializer keeps it
    // false.
    static const std::vector<RightsTab> tabs = {
        {"Vendas",
         {{"vendas", "Vendas", true}, {"pesq", "Pesquisa"}, {"vcli", "Venda"}, {"exame", "Exame/Consign"},
          {"dvenda", "Devolução Venda"}, {"dexame", "Devolução Exame"}, {"reserva", "Reservas"}, {"orc", "Orçamentos"},
          {"exped", "Expedição"}, {"vdexa", "Venda Exame/Csg"}, {"vdef", "Entrega Futura"},
          {"trocaprod", "Dev Consumidor/Troca"}, {"retsimbcsg", "Dev Simbólica Exame/Consignação"},
          {"lista", "Lista Escolar"}, {"vd_dev", "Devolução/Troca", true}}},
        {"Compras",
         {{"compras", "Compras", true}, {"compra", "Compra"}, {"csg", "Consignação"}, {"ccsg", "Acerto/Compra Consignação"},
          {"dcsg", "Dev. Consignação"}, {"dcompra", "Devolução de Compra"}, {"pedff", "Pedido ao Fornecedor"},
          {"etiq", "Etiquetas"}, {"loclv", "Localização de Produtos"}}},
        {"Cgr/Eventos",
         {{"congr", "Congressos/Eventos", true}, {"envcgr", "Envio Produtos"}, {"retcgr", "Retorno Produtos"},
          {"vdcgr", "Vendas em Congresso"}, {"audcgr", "Auditoria"}, {"movcgr", "Mov Diário Caixa"}, {"etiqcgr", "Etiquetas"},
          {"lpcgr", "Lista de Preços"}, {"lvcgr", "Produtos em Congresso"}, {"impcgr", "Importação Vendas"},
          {"expcgr", "Exportação Estoque/Dados"}, {"avcgr", "Análise de Vendas"}, {"rcgrev", "Resumo Diário Caixa"},
          {"cupomcgr", "Cupom/NF Posterior"}, {"cgr_cx", "Caixa", true}}},
        {"Adm/Financeiro",
         {{"admfin", "Adm/Financeiro", true}, {"fin", "Rotinas Financeiras"}, {"dolar", "Tabela de Moedas"},
          {"altvenda", "Altera Forma Rec/Pagto"}, {"ajest", "Ajuste de Estoque"}, {"cancnf", "Cancela NF/Pedido"},
          {"oes", "Outras Operações"}, {"bol", "Boleto Bancário"}, {"nfp", "Nota Fiscal Posterior"}, {"invoice", "Invoices"},
          {"nfe", "Doctos Fiscais Eletrônicos"}, {"rotcx", "Rotinas de Caixa"}, {"reneg", "Renegociação"},
          {"dirautorais", "Direitos Autorais"}}},
        {"Cadastros",
         {{"cadastros", "Cadastros", true}, {"cadliv", "Livros"}, {"cadcli", "Clientes"}, {"cadforn", "Fornecedores"},
          {"status", "Status"}, {"espec", "Especialidades"}, {"fpgto", "Forma de Pagto"}, {"transp", "Transportadoras"},
          {"icms", "ICMS"}, {"vendedores", "Vendedores"}, {"bancos", "Bancos"}, {"editacli", "Clientes Alt/Exclusão"},
          {"tipo_cliente", "Tipo de Cliente"}, {"tipo_produto", "Tipo de Produto"}, {"editafor", "Fornec Alt/Exclusão"},
          {"feriados", "Feriados"}, {"cadsecao", "Seção"}, {"serie", "Séries/Turmas"}, {"contas", "Conta Corrente"},
          {"lv_ativo", "Prod Ativo/Inativo"}, {"cad_promocao", "Promoções"}, {"cad_obscli", "Assunto/Obs Clientes"}}},
        {"Rel 1",
         {{"fcx", "Movimento de Caixa", true}, {"resd", "Fechamento de Caixa"}, {"movd", "Movimento Diário"},
          {"sangria", "Mapa de Vendas"}, {"cobr", "Cobrança", true}, {"crec", "Contas a Receber"}, {"carta", "Carta Cobrança"},
          {"sdocli", "Saldo por Cliente"}, {"analisecp", "Análise Compras", true}, {"listaed", "Lista de Ed/Fornec"},
          {"difped", "Dif Ped x Rec"}}},
        {"Rel 2",
         {{"estoque", "Estoque", true}, {"estpos", "Posição de Estoque"}, {"estneg", "Estoque Negativo"},
          {"estaj", "Ajustes Efetuados"}, {"fichalv", "Hist/Ficha de Produto"}, {"fichacli", "Hist/Ficha de Cliente"},
          {"lvexame", "Produtos em Exame"}, {"lvres", "Prod Reservados"}, {"lvped", "Prod Pedidos"},
          {"lvcsg", "Prod Consignados"}, {"listlv", "Listagem de Produtos"}, {"cad", "Cadastros"}, {"nf", "Nota Fiscal/Ped"},
          {"maladir", "Mala Direta"}, {"lprest", "Lista Pr Estoque"}, {"novos", "Novidades"},
          {"movest", "Movimentação Estoque"}, {"invent", "Inventário"}, {"reldiv", "Diversos", true},
          {"consorc", "Prod Orçados"}, {"invcli", "Inventário Exame/Congr"}, {"estmin", "Estoque Mínimo"},
          {"estprom", "Produtos em Promoção"}, {"fichaff", "Hist/Ficha Fornecedor"}, {"relfisc", "Relatórios Fiscais"},
          {"estdisp", "Estoque Disponível"}, {"envestoque", "Envelhecimento"}, {"auditoria", "Auditoria"}}},
        {"Rel 3",
         {{"analise", "Análise de Vendas", true}, {"avper", "Vendas por Período"}, {"avprod", "Vendas por Produto"},
          {"avranking", "Ranking por Produto"}, {"avcomiss", "Comissão por Vendedor"}, {"avres", "Resumo das Comissões"},
          {"avfpg", "Vendas p/Forma de Pagto"}, {"rvcli", "Ranking por Cliente"}, {"histlv", "Histórico Produto"},
          {"histcli", "Histórico Cliente"}, {"vendascli", "Vendas por Cliente"}, {"histvd", "Histórico Vendas"},
          {"cpvd", "Compra x Venda"}, {"relmargem", "Margem Bruta"}, {"avvend", "Vendas por Vendedor"},
          {"ranked", "Ranking por Editora"}, {"clipvend", "Clientes por Vendedor"},
          {"vendaspais", "Vendas por País de Origem"}, {"vdsecao", "Vendas por Seção"}, {"vdescola", "Vendas por Escola"},
          {"rel_rk", "Ranking", true}, {"rel_hist", "Histórico de Vendas", true}, {"rel_comiss", "Comissão Vendas", true}}},
        {"Utilitários",
         {{"util", "Utilitários", true}, {"usuario", "Usuários"}, {"nsenha", "Senha"}, {"param", "Parâmetros Empresa"},
          {"confignf", "Configuração NF"}, {"sql_", "Rotinas de Suporte"}, {"bol", "Configuração Boletos"},
          {"impaut", "Atualização Cad Livros"}, {"expexcel", "Exportação Excel"}, {"balanco", "Balanço"},
          {"perfil", "Perfil do Usuário"}, {"trocavd", "Troca de Vendedor"}, {"bkp", "Backup"},
          {"travafiscal", "Trava Fiscal"}, {"atualizaprorc", "Atualiza Pr Orçamentos"},
          {"impmorvik", "Atualização de Versão"}, {"param_maquina", "Parâmetros Máquina"}, {"dupl", "Duplicidades"}}},
        {"Crediário",
         {{"crediario", "Crediário", true}, {"retcobcred", "Retorno Cobrança"}, {"remcobcred", "Remessa Cobrança"},
          {"retbolcred", "Retorno de Boletos"}, {"rembolcred", "Remessa de boletos"},
          {"vendcred", "Venda/Cadastro de Clientes"}, {"relcomisscred", "Comissão Vendedor"},
          {"relesccred", "Relatório por escola"}, {"malacred", "Mala Direta - Clientes em Dia"},
          {"doacaocred", "Doação por Vendedor"}, {"cobranca", "Cobrança"}, {"cred_receb", "Recebimentos"},
          {"inadimp", "Inadimplência"}, {"rel_obscli", "Atend/Histórico Clientes"}, {"fichavd", "Histórico Prod Vendedor"},
          {"rel_spc", "Clientes no SPC"}, {"rel_estvend", "Estoque por Vendedor"}}},
        {"Filiais",
         {{"transfil", "Filiais", true}, {"itpendfil", "Itens sem pedido"}, {"cadpedfil", "Cadastro de Pedidos"},
          {"transfe", "Entrada"}, {"transfs", "Saída"}, {"impfil", "Importação Ped/Produtos"},
          {"bxfil", "Bx/Cancelamento Pendências"}, {"pendfil", "Pendências Filiais"}, {"cadfil", "Cadastro de Filiais"},
          {"editafil", "Filiais Alt/Exclusão"}, {"fil_pend", "Pedidos a Filial", true},
          {"depfechado", "Depósito/Fulfillment"}}},
        {"Site",
         {{"site", "Site", true}, {"intsite", "Integração com Site"}, {"orcsite", "Orçamentos"},
          {"atorcsite", "Atendimento de Orçamentos"}, {"bxrecsite", "Autorização/Conf Recebimento"},
          {"pendsite", "Pendências"}, {"trocafpg", "Troca Forma Pagto"}, {"altsite", "Alteração Pedidos"},
          {"evirtual", "Estante Virtual"}, {"finsite", "Envio/Entrega"}, {"catalogo", "Catálogo"},
          {"impdados", "Importação Dados"}}},
    };
    return tabs;
}

// Returns the columns a group box switches on, looked up by lower-cased name; a column that is not
// a group, or an unknown one, gives an empty list. Members do not always match the boxes under the
// group's tab. For example, vendas leaves out dvenda, which belongs to vd_dev, and members such as
// remef or cautor have no box at all.
QStringList groupMembers(const QString& groupColumn, const SystemSwitches& sw) {
    static const QHash<QString, QStringList> members = {
        {"vendas", {"pesq", "vcli", "exame", "reserva", "orc", "vdef", "remef", "vdexa", "exped", "lista"}},
        {"vd_dev", {"dvenda", "dexame", "trocaprod", "retsimbcsg"}},
        {"compras", {"compra", "csg", "ccsg", "cautor", "dcsg", "dcompra", "pedff", "etiq", "loclv"}},
        {"congr", {"envcgr", "retcgr", "vdcgr", "audcgr", "nfpcgr", "lpcgr", "etiqcgr", "lvcgr", "avcgr", "impcgr", "impdcgr",
                   "expcgr", "expvdcg", "zeracgr", "cupomcgr"}},
        {"cgr_cx", {"rcgrev", "movcgr"}},
        {"admfin", {"fin", "dolar", "altvenda", "cancnf", "ecf", "bol", "nfp", "invoice", "trocanf", "ajest", "oes", "nfe",
                    "reneg", "rotcx", "dirautorais"}},
        {"cadastros", {"cadliv", "cadcli", "cadforn", "status", "espec", "categ", "fpgto", "transp", "icms", "vendedores",
                       "bancos", "contas", "tipo_cliente", "tipo_produto", "editacli", "editafor", "feriados", "cadsecao",
                       "lv_ativo", "cad_promocao"}},
        {"fcx", {"resd", "movd", "sangria"}},
        {"cobr", {"crec", "carta", "sdocli"}},
        {"analisecp", {"listaed", "difped"}},
        {"estoque", {"estpos", "estneg", "estaj", "lprest", "movest", "invent", "invcli", "estmin", "estprom", "estdisp",
                     "envestoque"}},
        {"reldiv", {"fichalv", "fichacli", "novos", "lvexame", "lvres", "listlv", "cad", "nf", "maladir", "lvcsg", "lvped",
                    "consorc", "fichaff", "relfisc", "auditoria"}},
        {"analise", {"avper", "avprod", "avfpg", "vendascli", "vendaspais", "vdsecao", "vdescola"}},
        {"rel_rk", {"avranking", "rvcli", "ranked"}},
        {"rel_hist", {"histcli", "histlv", "histvd"}},
        {"rel_comiss", {"avcomiss", "avres", "avvend", "clipvend"}},
        {"util", {"usuario", "nsenha", "param", "confignf", "impmorvik", "impaut", "sql_", "bol", "expexcel", "trocavd",
                  "atualizaprorc", "balanco", "perfil", "bkp", "travafiscal", "dupl", "param_maquina"}},
        {"crediario", {"vendcred", "rembolcred", "retbolcred", "remcobcred", "retcobcred", "relcomisscred", "relesccred",
                       "malacred", "doacaocred", "cobranca", "cred_receb", "inadimp", "rel_obscli", "fichavd", "rel_spc",
                       "rel_estvend"}},
        {"transfil", {"transfe", "transfs", "impfil", "impwzb", "impest", "expdados", "expest", "sincr", "cadfil", "editafil",
                      "depfechado"}},
        {"fil_pend", {"itpendfil", "cadpedfil", "bxfil", "pendfil"}},
        {"site", {"orcsite", "bxrecsite", "atorcsite", "pendsite", "intsite", "estorno", "trocafpg", "altsite", "evirtual",
                  "finsite", "catalogo", "impdados"}},
    };
    // value() hands back a copy, so the appends below never alter the shared table.
    QStringList out = members.value(groupColumn.toLower());
    // For CADASTROS the switch-dependent members go at the end. With neither switch on the result
    // is the 20 fixed names; with both on it is 22, ending in serie and then cad_obscli.
    if (groupColumn.compare(QLatin1String("cadastros"), Qt::CaseInsensitive) == 0) {
        // serie follows the school switch, the same switch rightBoxState uses to show or hide the
        // serie box.
        if (sw.escola()) out << QStringLiteral("serie");
        // cad_obscli follows the credit switch that also decides whether its box is visible.
        if (sw.crediario()) out << QStringLiteral("cad_obscli");
    }
    return out;
}

// Register of the fair edition: fewer tabs and its own captions. Its Rel 1 carries both fcx and
// analise, which the full register splits between Rel 1 and Rel 3. Some of its boxes, such as ecf,
// impdcgr, expvdcg and zeracgr, are set in the full register only through a group.
const std::vector<RightsTab>& fairRightsTabs() {
    static const std::vector<RightsTab> tabs = {
        {"Vendas",
         {{"vendas", "Vendas", true}, {"pesq", "Pesquisa"}, {"vcli", "Venda"}, {"dvenda", "Devolução Venda"},
          {"reserva", "Reservas"}, {"orc", "Orçamentos"}, {"trocaprod", "Troca de Produtos"}, {"lista", "Lista Escolar"}}},
        {"Cgr/Eventos",
         {{"congr", "Congressos/Eventos", true}, {"impdcgr", "Importação Estoque/Dados"}, {"expvdcg", "Exportação de Vendas"},
          {"zeracgr", "Zera Congresso"}}},
        {"Adm/Financeiro",
         {{"admfin", "Adm/Financeiro", true}, {"fin", "Rotinas Financeiras"}, {"dolar", "Moedas"},
          {"altvenda", "Altera Forma Pgto Vendas"}, {"ajest", "Ajuste de Estoque"}, {"cancnf", "Cancela NF"},
          {"ecf", "Rotinas ECF"}, {"oes", "Outras Operações"}, {"bol", "Boleto Bancário"}, {"nfp", "Nota Fiscal Posterior"},
          {"nfe", "Nota Fiscal Eletrônica"}, {"rotcx", "Rotinas de Caixa"}}},
        {"Cadastros",
         {{"cadastros", "Cadastros", true}, {"cadliv", "Livros"}, {"cadcli", "Clientes"}, {"fpgto", "Forma de Pagto"},
          {"vendedores", "Vendedores"}, {"editacli", "Clientes Alt/Exclusão"}, {"serie", "Séries"}, {"icms", "Tabela ICMS"},
          {"cad_promocao", "Promoções"}}},
        {"Rel 1",
         {{"fcx", "Movimento de Caixa", true}, {"resd", "Fechamento de Caixa"}, {"movd", "Movimento Diário"},
          {"sangria", "Mapa de Vendas"}, {"analise", "Análise de Vendas", true}, {"avper", "Vendas por Período"},
          {"avprod", "Vendas por Produto"}, {"avranking", "Ranking por Produto"}, {"avcomiss", "Comissão por Vendedor"},
          {"avres", "Resumo das Comissões"}, {"avfpg", "Vendas p/Forma de Pagto"}, {"rvcli", "Ranking por Cliente"},
          {"histlv", "Histórico Produto"}, {"histcli", "Histórico Cliente"}, {"vendascli", "Vendas por Cliente"},
          {"histvd", "Histórico Vendas"}, {"relmargem", "Margem Bruta"}, {"avvend", "Vendas por Vendedor"},
          {"ranked", "Ranking por Editora"}, {"clipvend", "Clientes por Vendedor"}, {"vendaspais", "Vendas por País de Origem"},
          {"vdsecao", "Vendas por Seção"}, {"auditoria", "Auditoria"}}},
        {"Rel 2",
         {{"estoque", "Estoque", true}, {"estpos", "Posição de Estoque"}, {"estneg", "Estoque Negativo"},
          {"estaj", "Ajustes Efetuados"}, {"fichalv", "Ficha de Livro"}, {"fichacli", "Ficha de Cliente"},
          {"lvres", "Livros Reservados"}, {"listlv", "Listagem de Livros"}, {"cad", "Cadastros"}, {"nf", "Nota Fiscal/Ped"},
          {"lprest", "Lista Pr Estoque"}, {"novos", "Novidades"}, {"reldiv", "Diversos", true},
          {"estprom", "Livros em Promoção"}, {"estdisp", "Estoque Disponível"}, {"estmin", "Estoque Mínimo"}}},
        {"Utilitários",
         {{"util", "Utilitários", true}, {"usuario", "Usuários"}, {"nsenha", "Senha"}, {"param", "Parâmetros Empresa"},
          {"sql_", "Rotinas de Suporte"}, {"bol", "Configuração Boletos"}, {"impaut", "Importação Automática"},
          {"perfil", "Perfil do Usuário"}, {"trocavd", "Troca de Vendedor"}, {"param_maquina", "Parâmetros Máquina"},
          {"bkp", "Backup"}}},
    };
    return tabs;
}

// Same lookup as groupMembers, but against the fair edition's own table and with no
// switch-dependent additions, so serie is a fixed CADASTROS member here. Groups absent from this
// table, such as cobr, site or crediario, yield an empty list.
QStringList fairGroupMembers(const QString& groupColumn) {
    static const QHash<QString, QStringList> members = {
        {"vendas", {"pesq", "vcli", "dvenda", "reserva", "orc", "trocaprod", "lista"}},
        {"congr", {"impdcgr", "expvdcg", "zeracgr"}},
        {"admfin", {"fin", "dolar", "altvenda", "cancnf", "ecf", "ajest", "oes", "bol", "nfp", "trocanf", "nfe", "rotcx"}},
        {"cadastros", {"cadliv", "cadcli", "fpgto", "transp", "vendedores", "editacli", "serie", "icms", "cad_promocao"}},
        {"fcx", {"resd", "movd", "sangria"}},
        {"analise", {"avper", "avprod", "avranking", "avcomiss", "avres", "avfpg", "rvcli", "ranked", "histcli", "histlv",
                     "histvd", "vendascli", "cpvd", "relmargem", "avvend", "clipvend", "vendaspais", "vdsecao"}},
        {"estoque", {"estpos", "estneg", "estaj", "lprest", "estmin", "estprom", "estdisp"}},
        {"reldiv", {"fichalv", "fichacli", "novos", "lvres", "listlv", "cad", "nf", "maladir"}},
        {"util", {"usuario", "nsenha", "param", "impmorvik", "impaut", "sql_", "bol", "trocavd", "perfil", "bkp"}},
    };
    return members.value(groupColumn.toLower());
}

// Scans only the full register: a column counts as a group when any of its boxes in rightsTabs
// carries the group flag, and the fair tables are never consulted. The search is linear over every
// box on each call.
bool isGroupRight(const QString& column) {
    for (const auto& tab : rightsTabs())
        for (const auto& b : tab.boxes)
            if (b.group && column.compare(QLatin1String(b.column), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Built once on first call. Order: admin and acesso_multifilial, then each box column in tab order
// with repeats dropped, then the group-only columns not already listed.
const QStringList& rightColumns() {
    static const QStringList cols = [] {
        // These two rights have no box in rightsTabs, so they are seeded by hand.
        QStringList c{QStringLiteral("admin"), QStringLiteral("acesso_multifilial")};
        for (const auto& tab : rightsTabs())
            for (const auto& b : tab.boxes)
                if (!c.contains(QLatin1String(b.column))) c << QString::fromLatin1(b.column);
        // Columns set only through a group box.
        for (const char* g : {"remef", "cautor", "nfpcgr", "ecf", "trocanf", "categ", "impwzb", "impest", "expdados", "expest",
                              "sincr", "estorno", "impdcgr", "expvdcg", "zeracgr"})
            if (!c.contains(QLatin1String(g))) c << QString::fromLatin1(g);
        return c;
    }();
    return cols;
}

// Matching is case-insensitive because the input is lower-cased and the set is written in lower
// case. Besides identity, password and e-mail settings, the set holds falhas_login and
// dt_falha_login, so a copy of a user never takes the source's failed-login count or time.
bool isProfileColumn(const QString& column) {
    static const QSet<QString> profile = {"nome", "senha", "filial", "email", "servpop", "servsmtp", "userid", "senhaemail",
                                          "portasmtp", "nome_email", "cargo_email", "tel_email", "ssl",
                                          "falhas_login", "dt_falha_login"};
    return profile.contains(column.toLower());
}

// Starts with a box both enabled and visible, and changes it only by the first rule the
// lower-cased column matches; a column matching no rule keeps both. Enabling rules test the
// edition, while visibility rules test the switches or the temSincRawe flag. For example, exame
// under the Zyrt edition returns enabled false and visible true, while under an edition not in its
// list it stays enabled.
BoxState rightBoxState(const QString& column, const Edition& ed, const SystemSwitches& sw, bool temSincRawe) {
    const QString c = column.toLower();
    BoxState s;
    // Exact match against lower-case literals; c is already lower-cased, so the caller's case does
    // not matter.
    auto in = [&](std::initializer_list<const char*> cols) {
        for (const char* x : cols)
            if (c == QLatin1String(x)) return true;
        return false;
    };
    // Because this is an else-if chain, each column meets one rule at most; a column placed in two
    // lists would only get the first.
    if (in({"exame", "vdexa", "dexame", "retsimbcsg"})) s.enabled = !ed.isAnyOf({"Zyrt", "Tivolm", "Zelcora", "Morvik"});
    else if (c == QLatin1String("vdef")) s.enabled = !ed.isAnyOf({"Tivolm", "Kebrun", "Morvik"});
    else if (in({"reserva", "lista", "reneg", "cobr", "crec", "carta", "sdocli", "lvres"})) s.enabled = !ed.is("Tivolm");
    else if (in({"csg", "ccsg", "dcsg", "lvcsg"})) s.enabled = !ed.isAnyOf({"Drevantulo", "Tivolm", "Zelcora"});
    else if (in({"pedff", "lvped"})) s.enabled = !ed.isAnyOf({"Drevantulo", "Tivolm"});
    else if (in({"evirtual", "novos", "impaut"})) s.enabled = !ed.isAnyOf({"Drevantulo", "Zelcora"});
    else if (in({"lvexame", "invcli"})) s.enabled = !ed.isAnyOf({"Zyrt", "Tivolm", "Morvik", "Zelcora"});
    else if (c == QLatin1String("invoice")) s.enabled = ed.isAnyOf({"Parvino", "Tamblor", "Drevantulo"});
    else if (c == QLatin1String("dirautorais")) {
        // This is the only rule that sets both flags.
        s.enabled = ed.isAnyOf({"Parvino", "Drevantulo"});
        s.visible = false;  // the author-rights box is never shown
    } else if (c == QLatin1String("catalogo")) s.visible = temSincRawe;
    else if (in({"serie", "vdescola"})) s.visible = sw.escola();
    else if (c == QLatin1String("cad_obscli")) s.visible = sw.crediario();
    return s;
}

// Tab names must match the captions of rightsTabs exactly, including case and accents. Tabs with
// no rule, such as Vendas or Rel 1, are always shown. Filiais follows the edition's branches(),
// and Crediário follows the credit switch.
bool rightsTabVisible(const QString& tab, const Edition& ed, const SystemSwitches& sw) {
    if (tab == QLatin1String("Cgr/Eventos")) return !ed.isAnyOf({"Tivolm", "Zelcora", "Morvik"});
    if (tab == QLatin1String("Filiais")) return ed.branches();
    if (tab == QLatin1String("Site")) return !ed.is("Morvik");
    // QStringLiteral decodes the literal as UTF-8, so the accented name is compared as text.
    if (tab == QStringLiteral("Crediário")) return sw.crediario();
    return true;
}

}  // namespace zc::shell
