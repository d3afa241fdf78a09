/*
 * Builds one fixed table of menu actions and, for a given login context, turns it into either a
 * ribbon or a classic menu layout. describe() fills a Table whose tab/group/drop-down cursor is
 * set by at() and then used by each add() and place(); place() copies an action described
 * elsewhere into another ribbon spot, and resolvePending() finishes placements named before their
 * action exists. menuEntries() keeps the result in a function-local static, so every MenuEntry
 * pointer held by a MenuItem or returned by findMenuEntry stays valid for the program's life.
 * menuEntryOffered() filters an entry by rights and conditions for one menu kind. buildRibbon()
 * and buildClassic() sort the offered entries into tabs, groups and drop-down nodes and then drop
 * whatever stayed empty.
 */
#include "shell/MenuModel.h"

#include <QHash>

namespace zc::shell {

namespace {

// Conditions named once; entries point at them.
bool notKebrun(const MenuContext& c) { return !c.edition.is("Kebrun"); }
bool notZelcora(const MenuContext& c) { return !c.edition.is("Zelcora"); }
bool isZelcora(const MenuContext& c) { return c.edition.is("Zelcora"); }
bool notKebrunTivolm(const MenuContext& c) { return !c.edition.isAnyOf({"Kebrun", "Tivolm"}); }
bool examRibbon(const MenuContext& c) { return c.edition.examRibbon(); }
bool examClassic(const MenuContext& c) { return c.edition.examClassic(); }
bool consignment(const MenuContext& c) { return c.edition.consignment(); }
bool branches(const MenuContext& c) { return c.edition.branches(); }
bool site(const MenuContext& c) { return c.edition.site(); }
bool eventsRibbon(const MenuContext& c) { return c.edition.eventsRibbon(); }
bool eventsClassic(const MenuContext& c) { return c.edition.eventsClassic(); }
bool fair(const MenuContext& c) { return c.edition.fair(); }
bool escola(const MenuContext& c) { return c.sw.escola(); }
bool crediario(const MenuContext& c) { return c.sw.crediario(); }
bool assinaturas(const MenuContext& c) { return c.sw.assinaturas(); }
bool tamblor(const MenuContext& c) { return c.edition.is("Tamblor"); }
bool catalogUpdate(const MenuContext& c) {
    // Both parts must pass: an edition in the list hides the entry, and so does the switch that
    // hides catalogue updates.
    return !c.edition.isAnyOf({"Drevantulo", "Zelcora"}) && !c.sw.ocultaAtualizacaoCatalogo();
}
bool novidades(const MenuContext& c) { return !c.edition.isAnyOf({"Drevantulo", "Zelcora"}); }
// novidades() and novidadesRibbon() split catalogUpdate() in two: aNovidades takes the first as
// its shared condition and this one as its ribbon-only condition, so the ribbon checks edition and
// switch while the classic menu checks the edition alone.
bool novidadesRibbon(const MenuContext& c) { return !c.sw.ocultaAtualizacaoCatalogo(); }
bool efEditions(const MenuContext& c) { return !c.edition.isAnyOf({"Kebrun", "Morvik", "Tivolm", "Zelcora"}); }
bool serverDatabase(const MenuContext& c) { return c.serverDatabase; }
bool orcSiteRight(const MenuContext& c) { return c.rights.has(QStringLiteral("orcsite")); }
bool installationNotOne(const MenuContext& c) { return c.sw.codigo != QLatin1String("1"); }
bool pickingBulk(const MenuContext& c) { return !c.perCustomerPicking; }
// Both pickingBulk() and this read perCustomerPicking with opposite results, so with the Tamblor
// edition the ribbon offers either the bulk picking entries or the per-customer one, never both.
bool pickingPerCustomer(const MenuContext& c) { return c.edition.is("Tamblor") && c.perCustomerPicking; }
bool conferencia(const MenuContext& c) { return c.edition.is("Tamblor") && c.fatConf; }
bool recLocal(const MenuContext& c) { return !c.edition.isAnyOf({"Kebrun", "Drevantulo", "Tivolm", "Morvik"}); }
// Exact, case-sensitive comparison against two values; any other ftpLog, empty included, hides the
// logistics entry.
bool logistics(const MenuContext& c) { return c.ftpLog == QLatin1String("Ferrolda") || c.ftpLog == QLatin1String("Lumbrat"); }
bool pendEscola(const MenuContext& c) { return !c.edition.is("Kebrun") && c.sw.escola(); }
bool pedidosEdi(const MenuContext& c) { return !c.edition.is("Kebrun") && c.ediComprador; }
bool pedffClassic(const MenuContext& c) { return !c.edition.isAnyOf({"Kebrun", "Drevantulo", "Tivolm"}); }
bool evirtualClassic(const MenuContext& c) { return !c.edition.isAnyOf({"Drevantulo", "Zelcora"}); }
bool headOfficeOrMulti(const MenuContext& c) { return c.filial == QLatin1String("01") || c.sw.multiFilial(); }
// Example: temSincRawe true, filial "02" and no multi-branch switch gives false, because
// headOfficeOrMulti() needs filial "01" or the switch.
bool catalogo(const MenuContext& c) { return c.temSincRawe && headOfficeOrMulti(c); }
bool invoices(const MenuContext& c) { return c.edition.isAnyOf({"Parvino", "Tamblor", "Drevantulo"}); }
bool lvExameClassic(const MenuContext& c) { return !c.edition.isAnyOf({"Kebrun", "Tivolm", "Zelcora", "Zyrt", "Morvik"}); }
bool lvPed(const MenuContext& c) { return !c.edition.isAnyOf({"Kebrun", "Tivolm", "Drevantulo"}); }
bool bookInfo(const MenuContext& c) { return c.bookInfo; }
bool esphera(const MenuContext& c) { return c.esphera; }

// These strings are tab captions and also the keys that join entries to ribbonTabs() and
// classicMenus(); matching is by exact string, so renaming one must keep every use identical.
const QString kVendas = QStringLiteral("Vendas"), kCompras = QStringLiteral("Compras"),
              kCred = QStringLiteral("Crediário"), kCgr = QStringLiteral("Congr/Eventos"),
              kFil = QStringLiteral("Filiais"), kSite = QStringLiteral("Site/MktPlaces"),
              kAdm = QStringLiteral("Adm/Financeiro"), kCad = QStringLiteral("Cadastros"),
              kRel = QStringLiteral("Cons/Relatórios"), kUtil = QStringLiteral("Utilitários"),
              kAssin = QStringLiteral("Assinaturas"), kAjuda = QStringLiteral("Ajuda");
// Group captions shared by several ribbon tabs; TabRule anchors name groups by these same strings.
const QString kOper = QStringLiteral("Operações"), kCadastro = QStringLiteral("Cadastro"),
              kRelat = QStringLiteral("Relatórios");

// Ribbon tabs in their order, and the groups whose emptiness removes the whole tab (empty list: the
// tab goes when every group is empty).
struct TabRule {
    QString tab;
    // Group captions checked by buildRibbon(): the tab stays only if at least one of these groups
    // kept an entry.
    QStringList anchors;
};
// Built once on first call; buildRibbon() creates its tab list in this same order and later reads
// the rule at the same index, so the two lists must stay parallel.
const QList<TabRule>& ribbonTabs() {
    static const QList<TabRule> t = {
        {kCred, {kCadastro, kOper}}, {kVendas, {kOper}}, {kCompras, {kOper}}, {kCgr, {kRelat, kOper}},
        {kFil, {kCadastro, kOper}},  {kSite, {kOper}},   {kAdm, {}},          {kCad, {}},
        {kRel, {}},                  {kUtil, {}},        {kAssin, {}},
    };
    return t;
}

// Classic top menus in their order, with the condition that shows each.
struct TopMenu {
    QString tab;        // the ribbon tab whose entries it holds
    QString caption;
    QString right;      // empty: no right
    // Null means the top menu shows whenever its right, if any, is held.
    MenuCondition cond;
};
bool topCompras(const MenuContext& c) { return !c.edition.is("Kebrun"); }
bool topCgr(const MenuContext& c) { return !c.edition.isAnyOf({"Morvik", "Tivolm", "Zelcora"}); }
// Order here is the menu bar order; kAjuda appears only here, since ribbonTabs() has no Ajuda tab.
const QList<TopMenu>& classicMenus() {
    static const QList<TopMenu> m = {
        {kVendas, QStringLiteral("&Vendas"), QStringLiteral("vendas"), nullptr},
        {kCompras, QStringLiteral("&Compras"), QStringLiteral("compras"), topCompras},
        {kCred, QStringLiteral("Cre&diário"), QStringLiteral("crediario"), crediario},
        {kCgr, QStringLiteral("Congr/&Eventos"), QStringLiteral("congr"), topCgr},
        {kFil, QStringLiteral("F&iliais"), QStringLiteral("transfil"), branches},
        {kSite, QStringLiteral("&Site/MktPlace"), QStringLiteral("site"), site},
        {kAdm, QStringLiteral("Adm/&Financeiro"), QStringLiteral("admfin"), nullptr},
        {kCad, QStringLiteral("&Cadastros"), QStringLiteral("cadastros"), nullptr},
        {kRel, QStringLiteral("Cons/&Relatórios"), QString(), nullptr},
        {kUtil, QStringLiteral("&Utilitários"), QStringLiteral("util"), nullptr},
        {kAssin, QStringLiteral("Assina&turas"), QString(), assinaturas},
        {kAjuda, QStringLiteral("&Ajuda"), QString(), nullptr},
    };
    return m;
}

// Classic sub-menus with a right (and condition) of their own.
struct SubMenuRule {
    // Matched against an entry's group or drop-down caption, in any tab, by exact string.
    QString caption;
    // Must be held for anything under the matching group or drop-down to show in the classic menu.
    QString right;
    MenuCondition cond;
};
// Only the classic build consults these; the ribbon shows the same entries without these extra
// rights.
const QList<SubMenuRule>& classicSubMenus() {
    static const QList<SubMenuRule> s = {
        {QStringLiteral("Movimento de Caixa"), QStringLiteral("fcx"), nullptr},
        {QStringLiteral("Cobrança"), QStringLiteral("cobr"), notKebrunTivolm},
        {QStringLiteral("Análise de Vendas"), QStringLiteral("analise"), nullptr},
        {QStringLiteral("Estoque"), QStringLiteral("estoque"), nullptr},
        {QStringLiteral("Análise de Compras"), QStringLiteral("analisecp"), notKebrun},
    };
    return s;
}

// Accumulates entries while describe() runs; tab, group and drop act as a cursor that each add()
// and place() copies into the row it creates.
class Table {
public:
    QList<MenuEntry> rows;
    QString tab, group, drop;

    // Omitting d resets the drop-down to none, which is why describe() calls at(tab, group) again
    // after each run of drop-down entries.
    void at(const QString& t, const QString& g, const QString& d = QString()) {
        tab = t;
        group = g;
        drop = d;
    }
    // rights are all required (see holds()); cond applies to both menu kinds, rcond only to the
    // ribbon, ccond only to the classic menu. An empty id makes the row classic-only and an empty
    // cls ribbon-only.
    MenuEntry& add(const char* id, const char* cls, const QString& caption, QStringList rights = {},
                   MenuCondition cond = nullptr, MenuCondition rcond = nullptr, MenuCondition ccond = nullptr) {
        MenuEntry e;
        e.id = QString::fromLatin1(id);
        e.classicId = QString::fromLatin1(cls);
        e.caption = caption;
        e.tab = tab;
        e.group = group;
        e.dropDown = drop;
        e.rights = rights;
        e.cond = cond;
        e.ribbonCond = rcond;
        e.classicCond = ccond;
        rows.append(e);
        // The reference is meant for immediate use, as describe() does to set classicTab; a later
        // append to rows may move the element.
        return rows.last();
    }
    // Another ribbon placement of an action described elsewhere (same id, rights and conditions).
    void place(const char* id) {
        for (const MenuEntry& e : rows) {
            if (e.id == QLatin1String(id)) {
                // The copy keeps rights and all three conditions; clearing classicId makes
                // menuEntryOffered() reject it for the classic menu, so only the original appears
                // there.
                MenuEntry copy = e;
                copy.classicId.clear();
                copy.tab = tab;
                copy.group = group;
                copy.dropDown = drop;
                rows.append(copy);
                return;
            }
        }
        // The cursor is stored now, so the copy lands where place() was called even though the
        // describe() cursor moves on.
        pending.append({QString::fromLatin1(id), tab, group, drop});
    }
    // Placements named before their action is described.
    void resolvePending() {
        for (const auto& p : pending) {
            for (const MenuEntry& e : rows) {
                // Requiring a classic id skips earlier copies (theirs are cleared) and picks the
                // described row; an id never found, or found only without a classic id, adds
                // nothing.
                if (e.id == p.id && !e.classicId.isEmpty()) {
                    MenuEntry copy = e;
                    copy.classicId.clear();
                    copy.tab = p.tab;
                    copy.group = p.group;
                    copy.dropDown = p.drop;
                    rows.append(copy);
                    break;
                }
            }
        }
        // Emptied so a second call appends no duplicates.
        pending.clear();
    }

private:
    struct Pending {
        QString id, tab, group, drop;
    };
    QList<Pending> pending;
};

// Entry order here becomes display order: groups are created when their first offered entry
// arrives and items follow row order within each group.
QList<MenuEntry> describe() {
    Table t;
    using L = QStringList;

    // Application menu (classic: Utilitários and Ajuda).
    t.at(kAppMenu, QString());
    // classicTab moves the entry into Utilitários or Ajuda for the classic menu, while the ribbon
    // puts it in the application menu because its tab is kAppMenu.
    t.add("aTrocaUsuario", "MnuTrocaUsuario", "Trocar Usuário").classicTab = kUtil;
    t.add("aParamEmpresa", "mntParametrosEmpresa", "Parâmetros Empresa", L{"param"}).classicTab = kUtil;
    t.add("aParamMaquina", "mntParametrosMaquina", "Parâmetros Máquina", L{"param_maquina"}).classicTab = kUtil;
    t.add("aPerfil", "MnuPerfil", "Email Usuário", L{"perfil"}).classicTab = kUtil;
    t.add("aSenha", "MnuSenhas", "Troca de Senha", L{"nsenha"}).classicTab = kUtil;
    t.add("a_AtCadLv", "MnuImpAut", "Atualização Cad Livros", L{"impaut"}, catalogUpdate).classicTab = kUtil;
    t.add("a_AtVersao", "MnuAtVersao", "Atualização de Versão", L{"impmorvik"}).classicTab = kUtil;
    t.add("aHistVer", "MnuHistVer", "Histórico de Versões").classicTab = kAjuda;
    t.add("aSobre", "MnuSobre", "Sobre").classicTab = kAjuda;
    t.add("aSair", "MnuSair", "Sair do Sistema").classicTab = kUtil;

    // Crediário: every entry also needs the credit-sale switch.
    t.at(kCred, kOper);
    // crediario is repeated on each entry because the ribbon tab has no switch of its own; the
    // classic Crediário top menu also checks it.
    t.add("aVendaCred", "MnuVendaCred", "Venda", L{"vendcred"}, crediario);
    t.add("aRemBolCred", "MnuRemBolCred", "Remessa Boletos", L{"rembolcred"}, crediario);
    t.add("aCred_PlanCobr", "MnuPlanCobr", "Planilha", L{"remcobcred"}, crediario);
    t.add("aCancRemBolCred", "MnuCancRemBolCred", "Cancelamento", L{"rembolcred"}, crediario);
    t.add("aRemBolCredAv", "MnuRemBolCredAv", "Avulsos", L{"rembolcred"}, crediario);
    t.add("aBaixaCobCredAv", "MnuBaixaCobCredAv", "Baixa/Pagos", L{"remcobcred"}, crediario);
    t.add("aRemCobranca", "MnuRemCobCred", "Remessa Cobrança", L{"remcobcred"}, crediario);
    t.add("aRetBolCred", "MnuRetBolCred", "Retorno de Boletos", L{"retbolcred"}, crediario);
    t.add("aRetCobranca", "MnuRetCobCred", "Retorno Cobrança", L{"retcobcred"}, crediario);
    t.add("aDoacaoVend", "MnuDoacaoCred", "Doação por Vendedor", L{"doacaocred"}, crediario);
    t.add("aComVendedor", "MnuComissVendCred", "Comissão Vendedor", L{"relcomisscred"}, crediario);
    // Entries from here sit in a "Comissões" drop-down inside Operações until the next at() call
    // clears the drop-down.
    t.at(kCred, kOper, QStringLiteral("Comissões"));
    // Two rights are listed, so holds() needs both relcomisscred and admin.
    t.add("aComVd_ComVd", "MnuComisVd", "Comissão por Vendedor", L{"relcomisscred", "admin"}, crediario);
    t.add("aComVd_Resumo", "MnuResComisVd", "Resumo de Comissão", L{"relcomisscred", "admin"}, crediario);
    t.add("aComVd_RelVendas", "MnuRelVendasVd", "Relatório de Vendas", L{"relcomisscred"}, crediario);
    t.add("aComVd_ResVendas", "MnuResVendCred", "Resumo de Vendas", L{"relcomisscred", "admin"}, crediario);
    t.at(kCred, kOper);
    t.add("aCred_CobrVinc", "MnuCobrVinculacao", "Vinculação de Cobrança", L{"cobranca"}, crediario);
    t.add("aCred_CobrAtd", "MnuCobrAtd", "Cobrança por Atendente", L{"cobranca"}, crediario);
    t.add("aCred_CobrBonus", "MnuCobrBonificacao", "Bonificação", L{"cobranca"}, crediario);
    t.add("aCred_CobrAjuste", "MnuCobrAjuste", "Ajustes de Cobrança", L{"cobranca"}, crediario);
    t.add("aCred_Cobranca", "MnuCobranca", "Cobrança", L{"cobranca"}, crediario);
    t.at(kCred, kCadastro);
    // Two rows for one action: the ribbon one (no classic id) needs cadcli and vendcred, the
    // classic one (no ribbon id) needs only vendcred.
    t.add("aCredCli", "", "Clientes", L{"cadcli", "vendcred"}, crediario);
    t.add("", "MnuCadClientesCred", "Clientes", L{"vendcred"}, crediario);
    t.at(kCred, kRelat);
    // aHistCliente is described later under Cons/Relatórios, so this placement waits in pending
    // until resolvePending().
    t.place("aHistCliente");
    t.add("aCred_FichaVd", "MnuFichaVd", "Hist Prod Vendedor", L{"fichavd"}, crediario);
    t.add("aRelEscolaCred", "MnuRelEscCred", "Escolas por Vendedor", L{"relesccred"}, crediario);
    t.add("aMalaDirCred", "MnuMalaCred", "Mala Direta - Em Dia", L{"malacred"}, crediario);
    t.add("aCred_EstVend", "MnuEstVendedor", "Estoque por Vendedor", L{"rel_estvend"}, crediario);
    t.add("aCred_Recebimentos", "MnuReceb", "Recebimentos", L{"cred_receb"}, crediario);
    t.add("Cred_Inadimp", "MnuInadimp", "Inadimplência", L{"inadimp"}, crediario);
    t.add("aCred_SPC", "MnuSPC", "Clientes no SPC", L{"rel_spc"}, crediario);
    t.add("Cred_ObsCli", "MnuObsCli", "Atendimentos Hist Clientes", L{"rel_obscli"}, crediario);

    // Vendas.
    t.at(kVendas, kOper);
    t.add("aPesquisa", "MnuPesq", "Pesquisa", L{"pesq"});
    t.add("aVenda", "MnuVCli", "Venda", L{"vcli"});
    t.add("aOrcamento", "MnuOrc", "Orçamento", L{"orc"});
    // No shared condition: the ribbon shows it when examRibbon() holds and the classic menu when
    // examClassic() holds, each independently.
    t.add("aExame", "MnuExame", "Exame", L{"exame"}, nullptr, examRibbon, examClassic);
    t.add("aReserva", "MnuReserva", "Reserva", L{"reserva"}, notZelcora);
    t.at(kVendas, kOper, QStringLiteral("Reservas"));
    t.add("aRes_Atendimento", "MnuAtRes", "Atendimento", L{"reserva"}, notZelcora);
    t.add("aRes_BxPed", "MnuBxPed", "Baixa/Cancelamento", L{"reserva"}, notZelcora);
    t.at(kVendas, kOper);
    t.at(kVendas, kOper, QStringLiteral("Devolução/Troca"));
    t.add("aDev_Consumidor", "MnuTroca", "Dev Consumidor/Troca", L{"trocaprod"});
    t.add("aDev_Venda", "MnuDVenda", "Devolução Venda", L{"dvenda"});
    t.add("aDev_Exame", "MnuDExame", "Devolução Exame", L{"dexame"}, nullptr, examRibbon, examClassic);
    t.add("aDev_SimbExame", "MnuRetSimbCsg", "Dev Simbólica Exame/Consignação", L{"retsimbcsg"}, nullptr, examRibbon,
          examClassic);
    t.at(kVendas, kOper);
    t.add("aVdExame", "MnuVdExa", "Venda Exame/Consignação", L{"vdexa"}, nullptr, examRibbon, examClassic);
    t.add("aEF", "MnuEF", "Venda Entrega Futura", L{"vdef"}, efEditions);
    t.add("aRemessaEF", "MnuRemEF", "Remessa Entrega Futura", L{"remef"}, efEditions);
    t.at(kVendas, kOper, QStringLiteral("Entrega Futura"));
    t.add("aEF_Listagem", "MnuListaEF", "Listagem", L{"vdef"}, efEditions);
    t.add("aEF_Baixa", "MnuBxEF", "Baixa", L{"vdef"}, efEditions);
    t.add("aEF_Troca", "MnuTrocaEF", "Troca de ítem", L{"vdef"}, efEditions);
    t.at(kVendas, kOper);
    t.add("aListas", "MnuLista", "Listas", L{"lista"});
    t.at(kVendas, kOper, QStringLiteral("Expedição"));
    t.add("aExped", "MnuExped", "Expedição", L{"exped"});
    // In the classic menu only tamblor applies; pickingBulk is a ribbon-only condition here.
    t.add("aExped_Apanha", "MnuApanha2", "Itens a Separar (Apanha)", L{"exped"}, tamblor, pickingBulk);
    t.add("aExped_FilaPed", "MnuFilaPed", "Fila de Pedidos", L{"exped"}, tamblor);
    t.add("aExped_PedxRec", "MnuAtPedRec", "Pedidos Clientes x Recebimento", L{"exped"}, recLocal);
    // Ribbon-only (empty classic id), and pickingPerCustomer() already includes the Tamblor
    // edition check.
    t.add("aExped_SepCli", "", "Itens a Separar por Cliente", L{"exped"}, nullptr, pickingPerCustomer);
    t.add("aExped_SepProd", "MnuSepProd", "Separação por Produtos", L{"exped"}, tamblor, pickingBulk);
    t.add("aExped_SepPed", "MnuSepPed", "Separação por Pedido", L{"exped"}, tamblor);
    t.add("aExped_ConfPed", "MnuConfPed", "Conferência de Pedido", L{"exped"}, conferencia);
    t.add("aExped_AtPed", "MnuAtPed", "Atendimento de Pedidos", L{"exped"}, recLocal);
    t.add("aExped_EtiqPlan", "MnuEtiqExped", "Etiquetas/Planilha", L{"exped"});
    t.add("aExped_AudSep", "MnuAudSep", "Auditoria de Produtos Separados", L{"exped"}, tamblor);
    t.add("aExped_RecLocal", "MnuRecLocal", "Recebimento por Localização", L{"exped"}, recLocal);
    t.add("aExped_Apostilas", "MnuApostilas", "Entrega de Apostilas", L{"exped"}, escola);
    t.add("aExped_EtiqCorreios", "MnuEtiqCorreios", "Etiquetas Correios", L{"exped"});
    t.add("aExped_Log", "MnuExpedLog", "Logística/Faturamento", L{"exped"}, logistics);
    t.at(kVendas, kCadastro);
    t.add("aVendaCli", "", "Clientes", L{"cadcli"});
    t.at(kVendas, kRelat);
    // All four placements here are described later, so the Vendas Relatórios group is built only
    // from pending copies.
    t.place("aHistCliente");
    t.place("aHistProduto");
    t.place("aNFPed");
    t.place("aNovidades");

    // Compras.
    t.at(kCompras, kOper);
    t.add("aCompra", "MnuCompra", "Compra", L{"compra"}, notKebrun);
    t.add("aConsignacao", "MnuCsg", "Consignação", L{"csg"}, consignment);
    t.add("aAcertoConsig", "MnuCCsg", "Acerto/Compra de Consignação", L{"ccsg"}, consignment);
    t.at(kCompras, kOper, QStringLiteral("Devolução"));
    t.add("aDevCp_DevCompra", "MnuDCompra", "Devolução de Compra", L{"dcompra"}, notKebrun);
    t.add("aDevCp_DevConsig", "MnuDCsg", "Devolução Consignação", L{"dcsg"}, consignment);
    t.add("aDevCp_AltDev", "MnuAltDevFF", "Alteração Pedido Devolução", L{"dcompra"}, notKebrun);
    t.at(kCompras, kOper);
    // Ribbon shows these purchase-order entries with the consignment switch; the classic menu uses
    // pedffClassic() instead.
    t.add("aPedFF_ItSemPed", "MnuItSemPed", "Ítens sem Pedido", L{"pedff"}, nullptr, consignment, pedffClassic);
    t.add("aPedFF", "MnuPedFF", "Pedidos ao Fornecedor", L{"pedff"}, nullptr, consignment, pedffClassic);
    t.add("aPedFF_BxPed", "MnuBxPedFF", "Baixa/Cancelamento", L{"pedff"}, nullptr, consignment, pedffClassic);
    t.add("aPedFF_AcertoConsig", "MnuRepCsg", "Ped Acerto Consig/Dev Simbólica", L{"ccsg"}, consignment);
    t.add("aPedFF_RepEst", "MnuRepEst", "Reposição de Estoque", L{"pedff"}, nullptr, consignment, pedffClassic);
    t.at(kCompras, kOper, QStringLiteral("Pendências Fornecedor"));
    t.add("aPedFF_Pendencias", "MnuPendFF", "Pendências Fornecedor", L{"pedff"}, nullptr, consignment, pedffClassic);
    // Empty rights list: holds() passes, so only pendEscola() decides.
    t.add("aPedFF_RelPendEditora", "MnuPendEd", "Rel Pendências por Editora", {}, pendEscola);
    t.add("aPedFF_RelPendEscola", "MnuPendEscola", "Rel Pendências por Escola", {}, pendEscola);
    t.add("aPedFF_BxDevSimb", "MnuBxDevSimb", "Baixa Dev Simbólica", L{"ccsg"}, consignment);
    // Ribbon-only row; pedidosEdi() is its ribbon condition.
    t.add("aPedFF_EDI", "", "Pedidos EDI", {}, nullptr, pedidosEdi);
    t.at(kCompras, kOper);
    t.add("aEtiqAv", "MnuEtiqAv", "Etiq Matriciais/Deskjet");
    t.add("aEtiqCB", "MnuEtiqCB", "Etiquetas Térmicas");
    t.add("aEtiqFF", "MnuEtiq", "Etiquetas", L{"etiq"}, notKebrun);
    t.add("aLocalPeso", "MnuLocLv", "Localização/Peso", L{"loclv"}, notKebrun);
    t.at(kCompras, kCadastro);
    t.add("aCadFF", "MnuCadForn", "Fornecedores", L{"cadforn"}, notKebrun);
    t.at(kCompras, kRelat);
    t.add("aHistFF", "MnuFichaFF", "Histórico Fornecedor", L{"fichaff"}, notKebrun);
    t.place("aHistProduto");
    t.place("aNFPed");

    // Congr/Eventos.
    t.at(kCgr, kOper);
    t.add("aEnvioProd", "MnuEnvCgr", "Envio", L{"envcgr"}, nullptr, eventsRibbon, eventsClassic);
    t.add("aRetProdutos", "MnuRetCgr", "Retorno", L{"retcgr"}, nullptr, eventsRibbon, eventsClassic);
    t.add("aVendasCgr", "MnuVdCgr", "Vendas Congresso", L{"vdcgr"}, nullptr, eventsRibbon, eventsClassic);
    t.add("aNFPosCgr", "MnuCupomCgr", "Cupom/NF Posterior", L{"cupomcgr"}, nullptr, eventsRibbon, eventsClassic);
    t.add("aAuditoriaCgr", "MnuAudCgr", "Auditoria", L{"audcgr"}, nullptr, eventsRibbon, eventsClassic);
    t.at(kCgr, kOper, QStringLiteral("Caixa"));
    t.add("aCaixaCgr_Res", "MnuResCGR", "Resumo Diário", L{"rcgrev"}, nullptr, eventsRibbon, eventsClassic);
    t.add("aCaixaCgr_Mov", "MnuMovCgr", "Movimento Diário", L{"movcgr"}, nullptr, eventsRibbon, eventsClassic);
    t.at(kCgr, kOper, QStringLiteral("Importação"));
    t.add("aImpCgr_Dados", "MnuImpddCgr", "Dados", L{"impdcgr"}, fair);
    t.add("aImpCgr_Estoque", "MnuImpdCgr", "Estoque", L{"impdcgr"}, fair);
    t.add("aImpCgr_Vendas", "MnuImpCgr", "Vendas", L{"impcgr"}, nullptr, eventsRibbon, eventsClassic);
    t.add("aImpCgr_Quanro", "MnuImpVCX", "Quanro", L{"impcgr"}, nullptr, eventsRibbon, eventsClassic);
    t.add("aImpCgr_XML", "", "XML Remessa", L{"impdcgr"}, fair);
    t.at(kCgr, kOper, QStringLiteral("Exportação"));
    t.add("aExpCgr_Dados", "MnuExpddCgr", "Dados", L{"expcgr"}, nullptr, eventsRibbon, eventsClassic);
    t.add("aExpCgr_Estoque", "MnuExpCgr", "Estoque", L{"expcgr"}, nullptr, eventsRibbon, eventsClassic);
    t.add("aExpCgr_Vendas", "MnuExpVdCg", "Vendas", L{"expvdcg"}, fair);
    t.add("aExpCgr_Quanro", "MnuExpVCX", "Quanro", L{"expvdcg"}, fair);
    t.at(kCgr, kOper);
    t.add("a_DePor", "MnuDePor", "Preço Promocional (De-Por)", {}, nullptr, eventsRibbon, eventsClassic);
    t.add("aZeraCgr", "MnuZeraCgr", "Zera Congresso", L{"zeracgr"}, fair);
    t.at(kCgr, kCadastro);
    // aCad_Clientes is described under Cadastros further down, so this waits in pending like other
    // forward placements.
    t.place("aCad_Clientes");
    t.at(kCgr, kRelat);
    t.add("aEtiqCgr", "MnuEtiqCgr", "Etiquetas", L{"etiqcgr"}, nullptr, eventsRibbon, eventsClassic);
    t.add("aListaProdCgr", "MnuLvCgr", "Produtos em Congresso", L{"lvcgr"}, nullptr, eventsRibbon, eventsClassic);
    t.add("aListaPrCgr", "MnuLpCgr", "Lista de Preços", L{"lpcgr"}, nullptr, eventsRibbon, eventsClassic);
    t.add("aAVCgr", "MnuAVCgr", "Análise Vendas", L{"avcgr"}, nullptr, eventsRibbon, eventsClassic);
    t.add("aVdPerCgr", "", "Vendas por Período", L{"avcgr"}, nullptr, eventsRibbon, eventsClassic);
    t.add("aVdProdCgr", "", "Vendas por Produto", L{"avcgr"}, nullptr, eventsRibbon, eventsClassic);
    t.add("aRankCgr", "", "Ranking por Produto", L{"avcgr"}, nullptr, eventsRibbon, eventsClassic);
    t.add("aVdFpgCgr", "", "Vendas por Forma Pagto", L{"avcgr"}, nullptr, eventsRibbon, eventsClassic);

    // Filiais.
    t.at(kFil, kOper, QStringLiteral("Pedidos a Filial"));
    t.add("aPedFil_ItSemPed", "MnuItPendFil", "Ítens sem Pedido", L{"itpendfil"}, branches);
    t.add("aPedFil_Pedidos", "MnuCadPedFil", "Pedidos", L{"cadpedfil"}, branches);
    t.add("aPedFil_Pendencias", "MnuPendFil", "Pendências", L{"pendfil"}, branches);
    t.add("aPedFil_BxPend", "MnuBxFil", "Bx/Canc. Pendências", L{"bxfil"}, branches);
    t.at(kFil, kOper);
    t.add("aFil_Entrada", "MnuTransfE", "Entrada", L{"transfe"}, branches);
    t.add("aFil_Saida", "MnuTransfS", "Saída", L{"transfs"}, branches);
    t.add("aFil_ImpPed", "MnuImpFil", "Importação Ped/Produtos", L{"impfil"}, branches);
    t.add("aFil_ImpEst", "MnuImpest", "Importação de Posição de Estoque", L{"impfil"}, branches);
    t.add("aRemDep", "MnuRemDep", "Remessa para Depósito", L{"transfs"}, branches);
    t.add("aRetSimbDep", "MnuRetSimbDep", "Retorno Simbólico", L{"transfe"}, branches);
    t.add("aRetDep", "MnuRetDep", "Retorno do Depósito", L{"transfe"}, branches);
    t.add("aDepF", "MnuDepFechado", "Depósito Fulfillment", L{"depfechado"}, branches);
    t.at(kFil, kCadastro);
    t.add("aCadFil", "MnuFilial", "Filiais", L{"cadfil"}, branches);
    t.at(kFil, kRelat);
    t.place("aHistProduto");
    t.place("aNFPed");

    // Site/MktPlaces.
    t.at(kSite, kOper);
    t.add("aSite_Orc", "MnuOrcSite", "Orçamentos", L{"orcsite"}, site);
    t.add("aSite_AtPed", "MnuAtOrcSite", "Atendimento", L{"atorcsite"}, site);
    t.add("aSite_integracao", "MnuIntSite", "Integração", L{"intsite"}, site);
    t.add("aSite_Rec", "MnuBxRecSite", "Aut/Conf Recebimento", L{"bxrecsite"}, site);
    t.add("aSite_TrocaFpg", "MnuTrocaFPG", "Troca Forma Pagto", L{"trocafpg"}, site);
    t.add("aSite_AltPed", "MnuAltSite", "Altera Pedidos", L{"altsite"}, site);
    t.add("aSite_ImpRastreio", "MnuImpRastreio", "Importação Rastreio", {}, site);
    // site() gates both menus; the classic menu also needs evirtualClassic().
    t.add("aSite_EV", "MnuEVirtual", "Estante Virtual", L{"evirtual"}, site, nullptr, evirtualClassic);
    t.add("aSite_FinSite", "", "Alt Status Envio/Entrega", L{"finsite"}, site);
    t.at(kSite, kCadastro);
    t.place("aCad_Clientes");
    t.add("aSite_Catalogo", "MnuCatalogo", "Catálogo", L{"catalogo"}, catalogo);
    // Inline condition: the site edition flag and the head-office-or-multi-branch test must both
    // hold.
    t.add("aSite_ImpXLSlv", "MnuImpXLSlv", "Importação Dados", L{"impdados"}, [](const MenuContext& c) {
        return c.edition.site() && headOfficeOrMulti(c);
    });
    t.at(kSite, kCadastro, QStringLiteral("Estante Virtual"));
    // The "&" marks the keyboard mnemonic in the caption.
    t.add("aSite_EV_Conserv", "MnuConserv", "Con&servação de Usados", L{"evirtual"}, site);
    t.add("aSite_EV_Estantes", "MnuEstantes", "E&specialidades/Estantes", L{"evirtual"}, site);
    t.add("aSite_EV_Editoras", "MnuEditorasEV", "Editoras Estante &Virtual", L{"evirtual"}, site);
    t.at(kSite, kRelat);
    t.add("aSite_Pendencias", "MnuPendSite", "Pendências", L{"pendsite"}, site);
    t.place("aHistCliente");
    t.place("aNFPed");

    // Adm/Financeiro.
    t.at(kAdm, kOper);
    t.at(kAdm, kOper, QStringLiteral("Rotinas Caixa"));
    t.add("aAdm_Cx_Fecha", "MnuFechaCaixa", "Fechamento de Caixa", L{"rotcx"});
    t.add("aAdm_Cx_Sangria", "mnuSangria", "Sangria", L{"rotcx"});
    t.add("aAdm_Cx_Suprimento", "mnuSuprimento", "Suprimento", L{"rotcx"});
    t.add("aAdm_Cx_DevDinheiro", "MnuDevDinheiro", "Estorno/Dev Dinheiro", L{"rotcx"});
    t.at(kAdm, kOper, QStringLiteral("Rotinas Financeiras"));
    t.add("aAdm_Fin_BxCart", "MnuFinBx", "Baixa Títulos em Carteira", L{"fin"});
    t.add("aAdm_Fin_IncFin", "MnuFinInc", "Inclusão Mov Financeira", L{"fin"});
    t.add("aAdm_Fin_ConsRec", "MnuConsRec", "Consulta Recibos", L{"fin"});
    t.add("aAdm_Fin_AltVct", "MnuAltVct", "Altera Data Vencimento", L{"fin"});
    t.add("aAdm_Fin_CredCl", "MnuCredCL", "Crédito Clientes", L{"fin"});
    t.at(kAdm, kOper);
    t.add("aAdm_AltFpg", "MnuAltVenda", "Altera Forma Rec/Pagto", L{"altvenda"});
    t.add("aAdm_CancPed", "MnuCancNF", "Cancelamento Pedidos", L{"cancnf"});
    t.add("aAdm_TrocaNF", "MnuTrocaNF", "Substituição NF/Pedido", L{"cancnf"});
    t.add("aAdm_OutrasOp", "MnuOES", "Outras Operações", L{"oes"});
    t.at(kAdm, kOper, QStringLiteral("Entradas/Saídas"));
    t.add("aAdm_EntXML", "MnuEntXML", "Entrada Produtos via XML", L{"oes"});
    t.add("aAdm_EntManual", "MnuEntManual", "Entrada Produtos Manual", L{"oes"});
    t.add("aAdm_SaidaProd", "MnuSaidaProd", "Saída de Produtos", L{"oes"});
    t.add("aAdm_Doacao", "MnuDoacao", "Doação", L{"oes"});
    t.add("aAdm_NFeCompl", "MnuNFeCompl", "NFe Complementar", L{"oes"});
    t.at(kAdm, kOper);
    t.add("aAdm_NFPos", "MnuNFP", "Nota Fiscal Posterior", L{"nfp"});
    t.add("aAdm_Boletos", "MnuBol", "Boleto Bancário", L{"bol"});
    t.at(kAdm, kOper, QStringLiteral("Boleto Bancário"));
    t.add("aBol_Geral", "MnuBolGeral", "Geral", L{"bol"});
    t.add("aBol_Carnes", "MnuBolCarnes", "Carnês", L{"bol"});
    t.add("aBol_Avulso", "MnuBolAv", "Avulso", L{"bol"});
    t.add("aBol_CancAv", "MnuCancBolAv", "Cancelamento", L{"bol"});
    t.add("aBol_Remessa", "MnuRemBol", "Remessa", L{"bol"});
    t.add("aBol_RemAvulsa", "MnuRemAvulsa", "Remessa Avulsa", L{"bol"});
    t.add("aBol_Retorno", "MnuRetBol", "Retorno Boletos", L{"bol"});
    t.add("aBol_Baixa", "MnuBxBol", "Baixa de Boletos", L{"bol"});
    t.add("aBol_Listagem", "MnuListaBol", "Listagem", L{"bol"});
    t.at(kAdm, kOper);
    t.add("aAdm_Moedas", "MnuDolar", "Tabela Moedas", L{"dolar"});
    t.add("aAdm_AjEst", "MnuAjEst", "Ajuste de Estoque", L{"ajest"});
    t.add("aAdm_Invoices", "MnuInvoice", "Invoices", L{"invoice"}, invoices);
    t.add("aAdm_DFe", "MnuNFe", "Doc Fiscais Eletrônicos", L{"nfe"});
    t.at(kAdm, kOper, QStringLiteral("Doc Fiscais Eletrônicos"));
    t.add("aDFe_ConsNFe", "MnuConsNFe", "Consulta NFe/NFCe", L{"nfe"});
    t.add("aDFe_CancNFe", "MnuCancNFe", "Cancelar NFe/NFCe/Sat", L{"nfe"});
    t.add("aDFe_ContNFe", "MnuContNFe", "Enviar NFCe off-line para SEFAZ", L{"nfe"});
    t.add("aDFe_InutNFe", "MnuInutNFe", "Inutilizar NFe/NFCe", L{"nfe"});
    t.add("aDFe_NaoAut", "MnuNFeNaoAut", "Notas Não Autorizadas", L{"nfe"});
    t.add("aDFe_CartaNFe", "MnuCartaNFe", "Carta de Correção", L{"nfe"});
    t.add("aDFe_ChaveAcesso", "MnuChaveAcesso", "Inclusão de Chave NFe", L{"nfe"});
    t.add("aDFe_SubstCF", "MnuSubstCF", "NFe Substitutiva Cupom", L{"nfe"});
    t.add("aDFe_Estorno", "EstornoDevoluoNFe1", "Estorno/Ajuste NFe", L{"nfe"});
    t.add("aDFe_CancExt", "MnuCancExtNFe", "Canc. Extemporâneo NFe", L{"nfe"});
    t.add("aDFe_NFInutil", "MnuNFInutil", "Notas Inutilizadas/Denegadas", L{"nfe"});
    t.add("aDFe_ImpXMLSEFAZ", "MnuImpXMLSEFAZ", "Importação XML SEFAZ", L{"nfe"});
    t.at(kAdm, kOper);
    // Only a ribbon condition; the classic menu shows it to anyone holding reneg.
    t.add("aReneg", "MnuRenegCobr", "Renegociação", L{"reneg"}, nullptr, examRibbon);

    // Cadastros.
    t.at(kCad, kCad);
    // isZelcora and notZelcora make these two rows exclusive: one edition sees "Livros", every
    // other sees "Produtos", both under the cadliv right.
    t.add("aCad_Lv", "MnuCadLiv", "Livros", L{"cadliv"}, isZelcora);
    t.add("aCad_Prod", "MnuCadProd", "Produtos", L{"cadliv"}, notZelcora);
    t.add("aCad_Clientes", "MnuCadCli", "Clientes", L{"cadcli"});
    // aCadFF was described in Compras above, so this copies it at once.
    t.place("aCadFF");
    t.add("aCad_Status", "MnuStatus", "Status", L{"status"}, notKebrun);
    t.add("aCad_Espec", "MnuEspec", "Especialidades", L{"espec"}, notKebrun);
    t.add("aCad_Secao", "MnuCadSecao", "Seção", L{"cadsecao"}, notKebrun);
    t.add("aCad_Transp", "MnuTransp", "Transportadoras", L{"transp"}, notKebrun);
    t.add("aCad_TpProd", "MnuTipoProd", "Tipo de Produto", L{"tipo_produto"}, notKebrun);
    t.add("aCad_TpCli", "MnuTipoCliente", "Tipo de Cliente", L{"tipo_cliente"}, notKebrun);
    t.add("aCad_Fpg", "MnuFPgto", "Formas de Pagto", L{"fpgto"});
    t.add("aCad_Vendedores", "MnuVendedores", "Vendedores", L{"vendedores"});
    // notKebrun is passed as the ribbon condition here, so the classic menu offers ICMS in every
    // edition.
    t.add("aCad_ICMS", "MnuICMS", "ICMS", L{"icms"}, nullptr, notKebrun);
    t.add("aCad_Bancos", "MnuBancos", "Bancos", L{"bancos"}, notKebrun);
    t.add("aCad_Feriados", "MnuFeriados", "Feriados", L{"feriados"}, notKebrun);
    t.add("aCad_Conta", "MnuConta", "Conta Corrente", L{"contas"}, notKebrun);
    t.add("aCad_LvAtivo", "", "Prod Ativo/Inativo", L{"lv_ativo"});
    t.add("aCad_Series", "MnuCadSeries", "Séries/Turmas", L{"serie"}, escola);
    t.add("aCad_AssuntoObs", "MnuAssuntoObs", "Assunto/Obs Cliente", L{"cad_obscli"}, crediario);
    t.add("aCad_Promocao", "MnuPromocao", "Promoções", L{"cad_promocao"});
    t.at(kCad, kCad, QStringLiteral("Direitos Autorais"));
    t.add("aCad_Autores", "MnuDirAutores", "&Autores", L{"cadcli"});
    t.add("aCad_Contratos", "MnuDirLivros", "&Contratos", L{"cadcli"});
    t.at(kCad, kCad);

    // Cons/Relatórios.
    const QString diversos = QStringLiteral("Diversos"), financeiro = QStringLiteral("Financeiro"),
                  analise = QStringLiteral("Análise de Vendas"), estoque = QStringLiteral("Estoque");
    t.at(kRel, diversos);
    t.add("aHistProduto", "MnuFichalv", "Histórico do Produto", L{"fichalv"});
    t.add("aHistCliente", "MnuFichaCli", "Histórico Cliente", L{"fichacli"});
    // aHistFF exists already (Compras), so this copy is made immediately.
    t.place("aHistFF");
    t.add("aNFPed", "MnuNF", "NF/Pedidos", L{"nf"});
    t.add("aRel_Cadastros", "MnuCad", "Cadastros", L{"cad"});
    t.add("aRel_MalaDir", "MnuMalaDir", "Mala Direta", L{"maladir"}, notKebrun);
    t.at(kRel, diversos, QStringLiteral("Análise de Compras"));
    t.add("aRel_AC_PedxRec", "MnuDifPed", "Dif Pedido x Recebido", L{"difped"}, notKebrun);
    t.add("aRel_AC_ListaEd", "MnuListaEd", "Lista de Editoras", L{"listaed"}, notKebrun);
    t.at(kRel, diversos);
    t.add("aRel_Auditoria", "MnuAuditoria", "Auditoria", L{"auditoria"});
    t.add("aRel_Listagem", "MnuListLv", "Listagem", L{"listlv"});
    // novidades applies to both menus and novidadesRibbon only to the ribbon; see the note at
    // novidadesRibbon().
    t.add("aNovidades", "MnuNovos", "Novidades", L{"novos"}, novidades, novidadesRibbon);
    t.add("aRel_Fiscais", "MnuRelFisc", "Relatórios Fiscais", L{"relfisc"}, notKebrun);
    t.at(kRel, financeiro, QStringLiteral("Movimento de Caixa"));
    t.add("aRel_Cx_Fechamento", "MnuFecham", "Fechamento de Caixa", L{"resd"});
    t.add("aRel_Cx_MovDiario", "mnuMovD", "Movimento Diário", L{"movd"});
    t.add("aRel_Cx_MapaVd", "MnuMapaVnd", "Mapa de Vendas", L{"sangria"});
    t.add("aRel_Cx_Cheques", "", "Cheques", L{"resd"});
    t.add("aRel_Cx_Auditoria", "", "Auditoria", L{"resd"});
    t.add("aRel_Cx_ResMovDiario", "", "Resumo do Mov Diário", L{"resd"});
    t.at(kRel, financeiro, QStringLiteral("Cobrança"));
    t.add("aRel_Fin_ContasRec", "MnuCRec", "Contas a Receber", L{"crec"}, notKebrunTivolm);
    t.add("aRel_Fin_Carta", "MnuCarta", "Carta de Cobrança", L{"carta"}, notKebrunTivolm);
    t.add("aRel_Fin_SaldoCli", "MnuSdoCli", "Saldo por Cliente", L{"sdocli"}, notKebrunTivolm);
    t.add("aRel_Fin_ChequesPre", "MnuCheques", "Cheques Pré Datados", L{"crec"}, notKebrunTivolm);
    t.at(kRel, analise, QStringLiteral("Análise Vendas"));
    t.add("aRel_AV_Periodo", "MnuAVPer", "Vendas por Período", L{"avper"});
    t.add("aRel_AV_Produto", "MnuAVProd", "Vendas por Produto", L{"avprod"});
    t.add("aRel_AV_Cliente", "MnuVdCli", "Vendas por Cliente", L{"vendascli"});
    t.add("aRel_AV_Fpg", "MnuAVFpg", "Vendas por Forma Pagto", L{"avfpg"});
    t.add("aRel_AV_Secao", "MnuVdsecao", "Vendas por Seção", L{"vdsecao"});
    t.add("aRel_AV_Pais", "MnuVendasPais", "Vendas por País", L{"vendaspais"});
    t.at(kRel, analise, QStringLiteral("Ranking"));
    t.add("aRel_Rk_Produtos", "MnuAVRanking", "Produtos", L{"avranking"});
    t.add("aRel_Rk_Clientes", "MnuRankCl", "Clientes", L{"rvcli"});
    t.add("aRel_Rk_Editora", "MnuRanked", "Editoras", L{"ranked"});
    t.at(kRel, analise, QStringLiteral("Histórico Vendas"));
    t.add("aRel_Hist_Produtos", "MnuHistLv", "Produtos", L{"histlv"});
    t.add("aRel_Hist_Clientes", "MnuHistCli", "Clientes", L{"histcli"});
    t.add("aRel_Hist_Vendas", "MnuHistVd", "Vendas", L{"histvd"});
    t.at(kRel, analise, QStringLiteral("Comissão Vendas"));
    t.add("aRel_Com_Vend", "MnuAVComiss", "Comissão por Vendedor", L{"avcomiss"});
    t.add("aRel_Com_Vendas", "MnuAVVend", "Vendas por Vendedor", L{"avvend"});
    t.add("aRel_Com_Clientes", "MnuClipVend", "Clientes por Vendedor", L{"clipvend"});
    t.add("aRel_Com_Resumo", "MnuAVRes", "Resumo de Comissão", L{"avres"});
    t.at(kRel, analise);
    t.add("aRel_VdEscola", "MnuVdEscola", "Vendas Escola", L{"vdescola"}, nullptr, escola);
    t.at(kRel, analise, QStringLiteral("Vendas Escola"));
    t.add("aRel_VdEsc_Resumo", "MnuVdEscResumo", "Resumo por Escola", L{"vdescola"}, escola);
    t.add("aRel_VdEsc_Secao", "MnuVdEscSecao", "Seção", L{"vdescola"}, escola);
    t.add("aRel_VdEsc_FPG", "MnuVdEscFPG", "Forma de Pagto", L{"vdescola"}, escola);
    t.add("aRel_VdEsc_Periodo", "MnuVdEscPeriodo", "Período", L{"vdescola"}, escola);
    t.add("aRel_VdEsc_Produto", "MnuVdEscProd", "Editora/Produto", L{"vdescola"}, escola);
    t.add("aRel_VdEsc_FxDesc", "MnuVdEscFxDesc", "Faixa de Desconto", L{"vdescola"}, escola);
    t.add("aRel_VdEsc_Alunos", "MnuVdEscAlunos", "Alunos", L{"vdescola"}, escola);
    t.add("aRel_VdEsc_Auditoria", "MnuVdEscAud", "Auditoria por Escola", L{"vdescola"}, escola);
    t.add("aRel_VdEsc_Detalhado", "MnuVdEscDet", "Detalhado por Escola", L{"vdescola"}, escola);
    t.add("aRel_VdEsc_Demonstrativo", "MnuVdEscDemo", "Demonstrativo", L{"vdescola"}, escola);
    t.at(kRel, analise);
    t.add("aRel_CpxVd", "MnuCPVD", "Compras x Vendas", L{"cpvd"}, notKebrun);
    t.add("aRel_Margem", "MnuMargemBruta", "Margem Bruta", L{"relmargem"}, notKebrun);
    // Group and drop-down share the caption "Estoque": the ribbon nests these in a drop-down,
    // while buildClassic() treats them as the group itself.
    t.at(kRel, estoque, estoque);
    t.add("aRel_Est_Estoque", "MnuEstPos", "Posição de Estoque", L{"estpos"});
    t.add("aRel_Est_Negativo", "MnuEstNeg", "Estoque Negativo", L{"estneg"});
    t.add("aRel_Est_Ajustes", "MnuEstAj", "Ajustes Efetuados", L{"estaj"});
    t.add("aRel_Est_ListaPr", "MnuLpEst", "Lista Preços do Estoque", L{"lprest"});
    t.add("aRel_Est_MovEst", "MnuMovEst", "Movimentação Estoque", L{"movest"});
    t.add("aRel_Est_Inventario", "MnuInvent", "Inventário", L{"invent"});
    t.add("aRel_Est_InvExCgr", "MnuInvCli", "Inventário Exame/Congresso", L{"invcli"});
    t.add("aRel_Est_Minimo", "MnuEstMin", "Estoque Mínimo", L{"estmin"});
    t.add("aRel_Est_Promocao", "MnuEstProm", "Produtos em Promoção", L{"estprom"});
    t.add("aRel_Est_Disponivel", "MnuEstDisp", "Est Disponível (Sem Reserva)", L{"estdisp"});
    t.add("aRel_Est_Envelhecimento", "MnuEnvEstoque", "Envelhecimento do Estoque", L{"envestoque"});
    t.at(kRel, estoque);
    t.add("aRel_ProdExame", "MnuLvExame", "Exame/Consig", L{"lvexame"}, nullptr, examRibbon, lvExameClassic);
    t.add("aRel_ProdRes", "MnuLvRes", "Reservados", L{"lvres"});
    t.add("aRel_ProdPedidos", "MnuLvPed", "Prod Pedidos", L{"lvped"}, lvPed);
    t.add("aRel_ProdConsig", "MnuLvCsg", "Consignados", L{"lvcsg"}, consignment);
    t.add("aRel_ProdOrc", "MnuConsOrc", "Prod Orçados", L{"consorc"});

    // Utilitários.
    t.at(kUtil, kOper);
    t.add("aUtil_Usuarios", "MnuUsuarios", "Usuários", L{"usuario"});
    t.add("aUtil_RSdLv", "MnuRSdLv", "Recálculo de Saldo", L{"admin"});
    t.add("aUtil_Suporte", "MnuSup", "Suporte", L{"sql_"});
    t.at(kUtil, kOper, QStringLiteral("Rotinas de Suporte"));
    t.add("aUtil_Sup_AjNeg", "MnuAjNeg", "Ajuste de Estoque Negativo", L{"admin"});
    t.add("aUtil_Sup_IncEscola", "MnuInc_Escola", "Pedidos sem Escola/Aluno", {}, escola);
    t.add("aUtil_Sup_AudSdCli", "MnuAudSdCli", "Auditoria Saldos Cliente", L{"admin"});
    // Support routines: governed by the support and administrator rights, never by an account name.
    t.add("aUtil_Sup_AtSchemas", "mntAtualizarSchemaseReport", "Atualiza Schemas/Report", L{"sql_", "admin"});
    t.add("aUtil_Sup_RecNF", "AlteraNFe", "Recalcula NFe", L{"sql_", "admin"});
    t.add("aUtil_Sup_DownSat", "mntDownloadSAT", "Download SAT", L{"sql_", "admin"});
    t.add("aUtil_AudTpProd", "MnuAudTpProd", "Auditoria Tipo Produto", L{"admin"});
    t.add("aUtil_RotinasVesquin", "", "Rotinas Extras Vesquin", L{"sql_", "admin"});
    t.add("aUtil_SQLDasker", "", "SQL", L{"sql_", "admin"});
    t.add("aUtil_ImpNFEmitidas", "MnuImpNFEmitidas", "Imp Notas Emitidas", L{"sql_", "admin"});
    // Empty id makes this classic-only.
    t.add("", "MnuDevExVesquin", "Dev Exame Vesquin", L{"sql_", "admin"});
    t.at(kUtil, kOper);
    // Classic-only with no rights; installationNotOne() alone decides.
    t.add("", "MnuSQL", "SQL", {}, installationNotOne);
    t.add("aUtil_BookInfo", "MnuBookInfo", "Integração BookInfo", {}, bookInfo);
    t.add("aUtil_Esphera", "MnuEsphera", "Integração Esphera", {}, esphera);
    t.add("aUtil_Balanco", "MnuBalanco", "Balanço", L{"balanco"}, notKebrun);
    t.add("aUtil_ImpCtg", "MnuImpCtg", "Importação de Contagem", L{"balanco"}, notKebrun);
    t.add("aUtil_Duplicidades", "", "Duplicidades", L{"dupl"});
    t.at(kUtil, kOper, QStringLiteral("Duplicidades"));
    t.add("aUtil_Dupl_Produtos", "MnuLvDupl", "Produtos", L{"dupl"});
    t.add("aUtil_Dupl_Clientes", "MnuCdDupl", "Clientes", L{"dupl"});
    t.add("aUtil_Dupl_Editoras", "MnuEdDupl", "Editoras/Fornecedores", L{"dupl"});
    t.add("aUtil_Dupl_AudProdutos", "MnuAudProdDupl", "Auditoria Produtos", L{"dupl"});
    t.at(kUtil, kOper);
    t.add("aUtil_AtPrOrc", "MnuAtualizaProrc", "Atualiza Pr Orçamentos", L{"atualizaprorc"}, notKebrun);
    t.add("aUtil_TrocaVend", "MnuTrocaVend", "Troca Vendedor", L{"trocavd"});
    t.add("aUtil_TravaFiscal", "MnuTravaFiscal", "Trava Fiscal", L{"travafiscal"}, notKebrun);
    t.add("aUtil_Backup", "MnuBackup", "Backup", L{"bkp"}, serverDatabase);
    // Only a classic condition; the ribbon offers it to anyone with expexcel.
    t.add("aUtil_ExpExcel", "MnuExportaoExcel", "Exportação Dados > Excel", L{"expexcel"}, nullptr, nullptr, notKebrun);
    t.add("aUtil_ConfigBol", "MnuSetBol", "Configuração Boletos", L{"bol"});
    // The right is checked as a ribbon condition, not in the rights list, so the classic menu
    // shows this entry with no right at all.
    t.add("aUtil_FornExt", "MnuFornExt", "Fornecedor On Line", {}, nullptr, orcSiteRight);
    t.add("aUtil_CadEDI", "MnuCadEDI", "Cadastro EDI");

    // Assinaturas.
    t.at(kAssin, kOper);
    t.add("aAssin_Assinatura", "MnuAssin_Assinatura", "Assinatura", {}, assinaturas);
    t.add("aAssin_Faturamento", "MnuAssin_Faturamento", "Faturamento", {}, assinaturas);
    t.add("aAssin_Envio", "MnuAssin_Envio", "Envio", {}, assinaturas);
    t.add("aAssin_Renovacao", "MnuAssin_Renovacao", "Renovação", {}, assinaturas);
    t.at(kAssin, kCadastro);
    t.add("aAssin_Clientes", "MnuAssin_Clientes", "Clientes", {}, assinaturas);
    t.at(kAssin, kRelat);
    t.add("aAssin_Ranking", "MnuAssin_Ranking", "Ranking", {}, assinaturas);

    // Without this call the forward placements made above would never be added.
    t.resolvePending();
    return t.rows;
}

// All listed rights must be held; an empty list returns true, so entries without rights are open
// to every user.
bool holds(const MenuContext& ctx, const QStringList& rights) {
    for (const QString& r : rights)
        if (!ctx.rights.has(r)) return false;
    return true;
}

// Entries without a classicTab use their ribbon tab as their classic top menu.
QString classicTop(const MenuEntry& e) { return e.classicTab.isEmpty() ? e.tab : e.classicTab; }

}  // namespace

// Built once on first call; the list is never changed afterwards, so pointers into it stay valid
// for the program's life.
const QList<MenuEntry>& menuEntries() {
    static const QList<MenuEntry> entries = describe();
    return entries;
}

// Matches either key kind and returns the first such row, which is the described one because
// copies always follow it; non-empty guards stop an empty key from matching rows that lack one of
// the ids.
const MenuEntry* findMenuEntry(const QString& key) {
    for (const MenuEntry& e : menuEntries())
        if ((!e.id.isEmpty() && e.id == key) || (!e.classicId.isEmpty() && e.classicId == key)) return &e;
    return nullptr;
}

// Prefers the ribbon id and falls back to the classic id; an item without an entry gives an empty
// string.
QString MenuItem::key() const { return entry ? (entry->id.isEmpty() ? entry->classicId : entry->id) : QString(); }

// Checks run from cheapest to condition calls: a row without an id for the requested kind is
// rejected first, then rights, then the shared condition, then the kind's own condition.
bool menuEntryOffered(const MenuEntry& e, const MenuContext& ctx, MenuKind kind) {
    if (kind == MenuKind::Ribbon && e.id.isEmpty()) return false;
    if (kind == MenuKind::Classic && e.classicId.isEmpty()) return false;
    if (!holds(ctx, e.rights)) return false;
    if (e.cond && !e.cond(ctx)) return false;
    if (kind == MenuKind::Ribbon && e.ribbonCond && !e.ribbonCond(ctx)) return false;
    if (kind == MenuKind::Classic && e.classicCond && !e.classicCond(ctx)) return false;
    return true;
}

// Ribbon layouts give ids and classic ones classic ids; contains() keeps one copy per key, since
// ribbon placements share an id.
QStringList MenuLayout::keys() const {
    QStringList out;
    auto addItem = [&](const MenuItem& i) {
        const QString k = kind == MenuKind::Ribbon ? i.entry->id : i.entry->classicId;
        if (!out.contains(k)) out << k;
    };
    for (const MenuItem& i : appMenu) addItem(i);
    for (const MenuTab& t : tabs)
        for (const MenuGroup& g : t.groups)
            for (const MenuNode& n : g.nodes)
                for (const MenuItem& i : n.items) addItem(i);
    return out;
}

// Matches id or classic id whatever the layout kind, returning the first hit in application-menu
// order, then tab, group and node order.
const MenuItem* MenuLayout::find(const QString& key) const {
    auto match = [&](const MenuItem& i) { return i.entry->id == key || i.entry->classicId == key; };
    for (const MenuItem& i : appMenu)
        if (match(i)) return &i;
    for (const MenuTab& t : tabs)
        for (const MenuGroup& g : t.groups)
            for (const MenuNode& n : g.nodes)
                for (const MenuItem& i : n.items)
                    if (match(i)) return &i;
    return nullptr;
}

namespace {

// An item without a drop-down gets its own node; items with the same drop-down caption in a group
// share the first node made for it, wherever they appear in row order.
void addToGroup(MenuGroup& g, const MenuItem& item, const QString& dropDown) {
    if (dropDown.isEmpty()) {
        g.nodes.append(MenuNode{QString(), {item}});
        return;
    }
    for (MenuNode& n : g.nodes) {
        if (n.dropDown == dropDown) {
            n.items.append(item);
            return;
        }
    }
    g.nodes.append(MenuNode{dropDown, {item}});
}

// Creates the group on first use, so group order follows the first offered entry of each group;
// the pointer is used at once, before the next append could move it.
MenuGroup* groupOf(MenuTab& t, const QString& caption) {
    for (MenuGroup& g : t.groups)
        if (g.caption == caption) return &g;
    t.groups.append(MenuGroup{caption, {}});
    return &t.groups.last();
}

// The item points into menuEntries(), so it must be built from a reference into that list, as both
// builders do.
MenuItem itemFor(const MenuEntry& e, const MenuContext& ctx) {
    MenuItem i{&e, e.caption};
    // Only the caption changes; id, rights and action stay those of aSite_integracao.
    if (e.id == QLatin1String("aSite_integracao") && ctx.temSincRawe) i.caption = QStringLiteral("Sincronização");
    return i;
}

// Tabs are created up front from ribbonTabs() so their order does not depend on entry order;
// entries whose tab matches none of them are not shown.
MenuLayout buildRibbon(const MenuContext& ctx) {
    MenuLayout out;
    out.kind = MenuKind::Ribbon;
    QList<MenuTab> tabs;
    // Every rule adds one tab, keeping index i here equal to the rule's index below.
    for (const TabRule& r : ribbonTabs()) tabs.append(MenuTab{r.tab, {}});
    for (const MenuEntry& e : menuEntries()) {
        if (!menuEntryOffered(e, ctx, MenuKind::Ribbon)) continue;
        if (e.tab == kAppMenu) {
            out.appMenu.append(itemFor(e, ctx));
            continue;
        }
        // Captions are unique in ribbonTabs(), so each entry lands in at most one tab.
        for (MenuTab& t : tabs) {
            if (t.caption != e.tab) continue;
            addToGroup(*groupOf(t, e.group), itemFor(e, ctx), e.dropDown);
        }
    }
    // Groups that kept no entry go; a tab goes by its own rule.
    for (int i = 0; i < tabs.size(); ++i) {
        MenuTab& t = tabs[i];
        // Example: for Crediário the anchors are Cadastro and Operações. Without the credit-sale
        // switch those stay empty, and a placed aHistCliente in Relatórios alone does not keep the
        // tab.
        const QStringList anchors = ribbonTabs().at(i).anchors;
        // A tab with an empty anchor list stays when any of its groups has a node; groups that
        // stayed empty are then dropped from the kept tab.
        bool keep = false;
        for (const MenuGroup& g : t.groups)
            if (!g.nodes.isEmpty() && (anchors.isEmpty() || anchors.contains(g.caption))) keep = true;
        if (!keep) continue;
        QList<MenuGroup> groups;
        for (const MenuGroup& g : t.groups)
            if (!g.nodes.isEmpty()) groups.append(g);
        out.tabs.append(MenuTab{t.caption, groups});
    }
    return out;
}

// Walks the top menus in classicMenus() order and, for each, scans every entry, so an entry
// appears only under the top menu returned by classicTop().
MenuLayout buildClassic(const MenuContext& ctx) {
    MenuLayout out;
    out.kind = MenuKind::Classic;
    for (const TopMenu& top : classicMenus()) {
        // The top menu's own right and condition hide all its entries at once, before any entry is
        // checked.
        if (!top.right.isEmpty() && !ctx.rights.has(top.right)) continue;
        if (top.cond && !top.cond(ctx)) continue;
        MenuTab tab{top.caption, {}};
        for (const MenuEntry& e : menuEntries()) {
            // Ribbon-only rows and copies made by place() fail here because their classic id is
            // empty.
            if (classicTop(e) != top.tab || !menuEntryOffered(e, ctx, MenuKind::Classic)) continue;
            // Sub-menus with a right of their own hide everything below them.
            bool hidden = false;
            // Any matching sub-menu rule that fails hides the entry; for example a row in group
            // "Análise de Vendas" needs the analise right besides its own.
            for (const SubMenuRule& s : classicSubMenus()) {
                if (s.caption != e.group && s.caption != e.dropDown) continue;
                if (!ctx.rights.has(s.right) || (s.cond && !s.cond(ctx))) hidden = true;
            }
            if (hidden) continue;
            // Entries moved here by classicTab (application-menu actions) go into one group with
            // an empty caption instead of their ribbon group.
            const QString group = e.tab == top.tab ? e.group : QString();
            // A drop-down named like its group is the group itself in the classic menu.
            const QString drop = e.dropDown == e.group ? QString() : e.dropDown;
            // Example: aRel_Est_Estoque has group and drop-down "Estoque", so drop becomes empty
            // and the item sits directly in the Estoque group instead of a nested node.
            addToGroup(*groupOf(tab, group), itemFor(e, ctx), drop);
        }
        QList<MenuGroup> groups;
        for (const MenuGroup& g : tab.groups)
            if (!g.nodes.isEmpty()) groups.append(g);
        // A top menu whose entries were all filtered out is left off the menu bar.
        if (groups.isEmpty()) continue;
        tab.groups = groups;
        out.tabs.append(tab);
    }

    // The button bar, each button only when its condition holds; "Usuário" and "Sair" always.
    const UserRights& r = ctx.rights;
    // The button conditions are written here by hand rather than read from the entries, so a
    // change to an entry's rights or conditions needs repeating here to keep them matching.
    const Edition& ed = ctx.edition;
    // A button holds only its caption and the entry key; the key is not checked against the
    // entries here.
    auto button = [&](bool show, const char* caption, const char* entry) {
        if (show) out.buttonBar.append(MenuButton{QString::fromUtf8(caption), QString::fromLatin1(entry)});
    };
    button(r.has("pesq"), "&Pesquisa", "aPesquisa");
    button(r.has("vcli"), "&Venda", "aVenda");
    button(r.has("reserva") && !ed.is("Zelcora"), "&Reserva", "aReserva");
    button(r.has("orc"), "&Orçamento", "aOrcamento");
    button(r.has("exame") && ed.examClassic(), "&Exame", "aExame");
    // Either right is enough, matching the two classic client rows: general clients need cadcli,
    // the credit-sale one vendcred.
    button(r.has("cadcli") || r.has("vendcred"), "&Clientes", "aCad_Clientes");
    button(r.has("cadliv") && ed.is("Zelcora"), "&Livros", "aCad_Lv");
    button(r.has("fichalv"), "H&ist Prod", "aHistProduto");
    button(r.has("fichacli"), "&Hist Cliente", "aHistCliente");
    button(r.has("novos") && !ed.isAnyOf({"Drevantulo", "Zelcora"}), "&Novidades", "aNovidades");
    button(r.has("listlv"), "Lis&tagem", "aRel_Listagem");
    // Shown with no right or condition, so every classic layout ends with these two buttons.
    button(true, "&Usuário", "aTrocaUsuario");
    button(true, "&Sair", "aSair");
    return out;
}

}  // namespace

// Any kind other than Ribbon builds the classic layout.
MenuLayout buildMenu(const MenuContext& ctx, MenuKind kind) {
    return kind == MenuKind::Ribbon ? buildRibbon(ctx) : buildClassic(ctx);
}

}  // namespace zc::shell
