/*
 * Keeps the nfemitidas table: one row for each note file found in a month's NF-e folder, and
 * brings those notes into the system. Carregar reads every XML of the folder into rows, either a
 * full note or a cancellation or correction event named by its access key. In one transaction it
 * creates missing recipients as parties and rewrites the rows, then checks each unmarked row with
 * NotaCadastrada and AnalisarNota. The prod_ok mark these methods share reads as follows: empty
 * for a row with errors, 1 for a row analysed and passed or with nothing to check, and 2 for a row
 * found in the system, with its order in nped. CancelarNota and CriarCCE handle rows of events and
 * reversal notes: they cancel the referenced order through CancelamentoNF or store the correction
 * letter, then mark the row 2. Arquivo resolves files in the folder of the last load or, before
 * any load, in the month of the note's date.
 */
#include "invoicing/NotasEmitidas.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/CodeGenerators.h"
#include "core/Interaction.h"
#include "core/OperationCodes.h"
#include "core/PartyLookups.h"
#include "core/TextRoutines.h"
#include "fiscal/nfe/EventoNFe.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/nfe/RIRiNFe.h"
#include "fiscal/xml/NFe.h"
#include "invoicing/CancelamentoNF.h"
#include "invoicing/ImportXml.h"
#include "orders/EarlierLinks.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <exception>

namespace zc::invoicing {

namespace {

// Party code given to a cancelled or reversed note whose earlier note is not in the system,
// together with the name "Consumidor" and type "C".
const QString kConsumidor = QStringLiteral("000001");

// Key, series, type, codes and letters are trimmed, while file name, nature and name keep their
// spaces. A NULL prod_ok stays an empty mark.
NotaEmitida lerLinha(const db::Query& q)
{
    NotaEmitida n;
    n.arqxml = q.str(QStringLiteral("arqxml"));
    n.chavenfe = q.str(QStringLiteral("chavenfe")).trimmed();
    n.nf = q.toInt(QStringLiteral("nf"));
    n.serie = q.str(QStringLiteral("serie")).trimmed();
    n.tpnf = q.str(QStringLiteral("tpnf")).trimmed();
    n.op = q.str(QStringLiteral("op")).trimmed();
    n.natop = q.str(QStringLiteral("natop"));
    n.es = q.str(QStringLiteral("es")).trimmed();
    n.cliforn = q.str(QStringLiteral("cliforn")).trimmed();
    n.tipo = q.str(QStringLiteral("tipo")).trimmed();
    n.nome = q.str(QStringLiteral("nome"));
    n.fj = q.str(QStringLiteral("fj")).trimmed();
    n.uf = q.str(QStringLiteral("uf")).trimmed();
    n.contribuinte = q.value(QStringLiteral("contribuinte")).toBool();
    n.dtped = q.dateTime(QStringLiteral("dtped"));
    n.vlped = q.toDouble(QStringLiteral("vlped"));
    n.nped = q.toInt(QStringLiteral("nped"));
    if (!q.isNull(QStringLiteral("prod_ok"))) n.prodOk = q.toInt(QStringLiteral("prod_ok"));
    return n;
}

// An empty text is bound as a typed NULL, so absent codes are stored as NULL rather than as blank
// strings.
QVariant nuloSeVazio(const QString& s) { return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); }

// Bindings for Carregar's INSERT. Nature is cut to 50 characters and name to 70. An invalid date
// and an empty mark are written as NULL.
db::Params parametros(const NotaEmitida& n)
{
    return {{QStringLiteral(":arq"), n.arqxml},
            {QStringLiteral(":ch"), nuloSeVazio(n.chavenfe)},
            {QStringLiteral(":nf"), n.nf},
            {QStringLiteral(":se"), nuloSeVazio(n.serie)},
            {QStringLiteral(":tp"), nuloSeVazio(n.tpnf)},
            {QStringLiteral(":op"), nuloSeVazio(n.op)},
            {QStringLiteral(":nat"), nuloSeVazio(n.natop.left(50))},
            {QStringLiteral(":es"), nuloSeVazio(n.es)},
            {QStringLiteral(":cf"), nuloSeVazio(n.cliforn)},
            {QStringLiteral(":ti"), nuloSeVazio(n.tipo)},
            {QStringLiteral(":no"), nuloSeVazio(n.nome.left(70))},
            {QStringLiteral(":fj"), nuloSeVazio(n.fj)},
            {QStringLiteral(":uf"), nuloSeVazio(n.uf)},
            {QStringLiteral(":co"), n.contribuinte},
            {QStringLiteral(":dt"), n.dtped.isValid() ? QVariant(n.dtped) : QVariant(QMetaType(QMetaType::QDateTime))},
            {QStringLiteral(":vl"), n.vlped},
            {QStringLiteral(":np"), n.nped},
            {QStringLiteral(":ok"), n.prodOk ? QVariant(*n.prodOk) : QVariant(QMetaType(QMetaType::Int))}};
}

// A key is 44 digits.
bool chaveValida(const QString& k) { return k.size() == 44 && core::DigitsOnly(k) == k; }

// Party letter for a fiscal record's tipocf: "FF..." gives "F", "FI..." gives "X", and anything
// else, empty included, gives "C".
QString letraDaParte(const QString& tipocf)
{
    if (tipocf.startsWith(QLatin1String("FF"))) return QStringLiteral("F");
    if (tipocf.startsWith(QLatin1String("FI"))) return QStringLiteral("X");
    return QStringLiteral("C");
}

}  // namespace

NotasEmitidas::NotasEmitidas(core::AppContext& ctx) : m_ctx(ctx) {}

QList<NotaEmitida> NotasEmitidas::Lista(bool soErros) const
{
    QList<NotaEmitida> out;
    // With soErros set, only rows with an empty mark are listed. Rows are ordered by note number,
    // then rows with an es value come before rows without one, then by file name.
    db::Query q(m_ctx.db(), QStringLiteral("SELECT * FROM nfemitidas") + (soErros ? QStringLiteral(" WHERE prod_ok IS NULL") : QString()) +
                                QStringLiteral(" ORDER BY nf, COALESCE(es, '') DESC, arqxml"));
    q.exec();
    while (q.next()) out << lerLinha(q);
    return out;
}

int NotasEmitidas::Qtde() const { return m_ctx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM nfemitidas")).toInt(); }

int NotasEmitidas::Pendentes() const
{
    // A NULL mark fails the comparison, so rows with errors are not counted as pending; only rows
    // marked below 2 are.
    return m_ctx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM nfemitidas WHERE prod_ok < 2")).toInt();
}

int NotasEmitidas::ComErros() const
{
    return m_ctx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM nfemitidas WHERE prod_ok IS NULL")).toInt();
}

// Removes every row, marks and order numbers included; the files in the folders are not touched.
void NotasEmitidas::Limpar() { m_ctx.db().execute(QStringLiteral("DELETE FROM nfemitidas")); }

// anoMes is the month folder's name under the NF-e root, in the yyyyMM form Arquivo builds from a
// note's date.
QString NotasEmitidas::Pasta(const QString& anoMes) const { return PastaRaizNFe(m_ctx) + QLatin1Char('/') + anoMes; }

QString NotasEmitidas::Arquivo(const NotaEmitida& n) const
{
    // Only a bare name of the month's folder: the stored name never leads elsewhere.
    if (n.arqxml.isEmpty() || n.arqxml.contains(QLatin1Char('/')) || n.arqxml.contains(QLatin1Char('\\')) ||
        n.arqxml == QLatin1String(".") || n.arqxml == QLatin1String(".."))
        return QString();
    // The month kept by Carregar wins over the note's own month; the note's month is used only
    // before any load.
    const QString mes = n.dtped.isValid() ? n.dtped.toString(QStringLiteral("yyyyMM")) : QString();
    return Pasta(m_anoMes.isEmpty() ? mes : m_anoMes) + QLatin1Char('/') + n.arqxml;
}

QStringList NotasEmitidas::Carregar(const QString& anoMes, const std::function<void(int, int)>& progresso)
{
    QStringList memo;
    // Kept for Arquivo, which from now on resolves every row's file in this folder.
    m_anoMes = anoMes;
    db::Connection& db = m_ctx.db();
    const QDir pasta(Pasta(anoMes));
    const QFileInfoList arquivos = pasta.exists()
                                       ? pasta.entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)
                                       : QFileInfoList();
    // The operations table, in code order: the first whose name begins with the note's nature.
    QList<Operacao> operacoes;
    {
        db::Query q(db, QStringLiteral("SELECT codigo, nome, es FROM tpop ORDER BY codigo"));
        q.exec();
        while (q.next())
            operacoes << Operacao{q.str(QStringLiteral("codigo")).trimmed(), q.str(QStringLiteral("nome")), q.str(QStringLiteral("es")).trimmed()};
    }

    // Every file is read whole before anything is written.
    struct Lida {
        NotaEmitida linha;
        std::optional<fiscal::xml::TDest> dest;   // the recipient, for a party to create
    };
    std::vector<Lida> lidas;
    int feitos = 0;
    QFileInfoList xmls;
    for (const QFileInfo& fi : arquivos)
        if (fi.suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0) xmls << fi;
    // Progress is reported before each file as (done, total), and once more after the last file,
    // so the caller sees done reach total.
    for (const QFileInfo& fi : xmls) {
        if (progresso) progresso(feitos++, int(xmls.size()));
        const QString nome = fi.fileName();
        // Longer names are reported and skipped, because the file name is what identifies the row
        // in every later update and delete.
        if (nome.size() > 70) {
            memo << QStringLiteral("Nome de arquivo muito longo: ") + nome;
            continue;
        }
        std::unique_ptr<fiscal::xml::TNFe> nota;
        try {
            fiscal::nfe::TRIRiNFe nfe;
            fiscal::nfe::TNotasFiscais& notas = nfe.NotasFiscais();
            // Only a file holding exactly one note is taken as a note. A load failure or an
            // exception leaves nota empty, and the file is then tried as an event below.
            if (notas.LoadFromFile(fi.absoluteFilePath()) && notas.Count() == 1)
                nota = std::make_unique<fiscal::xml::TNFe>(notas.Items(0).NFe);
        } catch (const std::exception&) {
            nota.reset();
        }
        Lida l;
        NotaEmitida& n = l.linha;
        n.arqxml = nome;
        if (nota) {
            const fiscal::xml::TNFe& x = *nota;
            Operacao achada;
            // A nature beginning with "999" marks a reversal note. It gets operation "0", like a
            // cancellation, which sends it through the cancellation search of NotaCadastrada.
            if (x.Ide.natOp.startsWith(QLatin1String("999"))) {
                achada.codigo = QStringLiteral("0");
            } else {
                // An empty nature never matches. If no operation matches, operation and es stay
                // empty, which AnalisarNota reports as an error.
                for (const Operacao& o : operacoes)
                    if (!x.Ide.natOp.isEmpty() && o.nome.startsWith(x.Ide.natOp)) {
                        achada = o;
                        break;
                    }
            }
            n.op = achada.codigo;
            n.es = achada.es;
            // Operations in this set are customer notes ("C"). Any other operation, an empty one
            // included, gives a supplier note ("F").
            n.tipo = QStringLiteral("1234EFIJKLNS").contains(n.op) && !n.op.isEmpty() ? QStringLiteral("C") : QStringLiteral("F");
            // The key comes from the processed-note part, reduced to digits. A note without it
            // gets an empty key, which AnalisarNota marks as not issued.
            n.chavenfe = core::DigitsOnly(x.procNFe.chNFe);
            n.nf = x.Ide.nNF;
            n.serie = QString::number(x.Ide.serie);
            // Model 65 gives "NC", 59 gives "CE", and any other model gives "NE".
            n.tpnf = x.Ide.modelo == 65 ? QStringLiteral("NC") : x.Ide.modelo == 59 ? QStringLiteral("CE") : QStringLiteral("NE");
            n.natop = x.Ide.natOp;
            n.dtped = x.Ide.dEmi;
            n.vlped = x.Total.ICMSTot.vNF.toDouble();
            l.dest = x.Dest;
        } else {
            // An unreadable file is kept only when its name contains "Canc" or "CCE" (any case)
            // and begins with a valid 44-digit key.
            const bool canc = nome.contains(QLatin1String("Canc"), Qt::CaseInsensitive);
            const bool cce = nome.contains(QLatin1String("CCE"), Qt::CaseInsensitive);
            const QString chave = nome.left(44);
            if ((!canc && !cce) || !chaveValida(chave)) {
                // Neither one note nor an event named by its key: nothing to import from it.
                memo << QStringLiteral("Arquivo não reconhecido: ") + nome;
                continue;
            }
            n.chavenfe = chave;
            // Number and series are cut from the key: in the NF-e key layout, digits 23-25 are the
            // series and digits 26-34 the number. A number field "000001234" gives nf 1234, while
            // the series keeps its zeros.
            n.nf = chave.mid(25, 9).toInt();
            n.serie = chave.mid(22, 3);
            n.tpnf = TipoNF;
            // The event file carries no issue date here, so the file's modification time is used
            // as the row's date.
            n.dtped = fi.lastModified();
            if (canc) {
                n.op = QStringLiteral("0");
                // A cancellation gets operation "0". A correction letter keeps an empty operation,
                // which NotaCadastrada and AnalisarNota use to recognise it.
                n.natop = kNatCancelamento;
            } else {
                n.natop = kNatCartaCorrecao;
            }
        }
        lidas.push_back(std::move(l));
    }
    if (progresso) progresso(feitos, int(xmls.size()));

    {
        // All party and row writes share one transaction, committed only after the last row.
        db::Transaction tx(db);
        // Keyed by tax id plus party type, so several notes to the same new recipient in one load
        // reuse one code.
        QHash<QString, QString> criadas;   // parties created in this load, by tax id and type
        for (Lida& l : lidas) {
            NotaEmitida& n = l.linha;
            if (l.dest) {
                const fiscal::xml::TDest& d = *l.dest;
                const QString cgc = core::DigitsOnly(d.CNPJCPF);
                QString codigo = criadas.value(cgc + n.tipo);
                // The tax id is searched both as bare digits and formatted, since stored parties
                // may hold either form. If several match, the lowest code is taken.
                if (codigo.isEmpty() && !cgc.isEmpty())
                    codigo = db.scalar(QStringLiteral("SELECT codigo FROM cliforn WHERE cgc IN (:c1, :c2) AND tipo = :t ORDER BY codigo"),
                                       {{QStringLiteral(":c1"), cgc}, {QStringLiteral(":c2"), core::FormatCnpjCpf(cgc)}, {QStringLiteral(":t"), n.tipo}})
                                 .toString()
                                 .trimmed();
                // New parties are created active, with registration and update dates of today, and
                // with name and corporate name both taken from the recipient.
                if (codigo.isEmpty()) {
                    codigo = core::NewPartyCode(m_ctx, n.tipo);
                    const auto& e = d.EnderDest;
                    const QDate hoje = m_ctx.clock().pegaData();
                    db.execute(QStringLiteral("INSERT INTO cliforn (codigo, tipo, ativo, dtcad, fj, tipo_cli, nome, razsocial, endereco, num, "
                                              "complemento, bairro, cidade, cep, estado, cgc, cadlocal, codmun, inscr, dtatual) VALUES (:c, :t, "
                                              "'S', :d, :fj, 'V', :n, :r, :e, :nu, :co, :b, :ci, :cep, :uf, :cgc, 'S', :mun, :ie, :d)"),
                               {{QStringLiteral(":c"), codigo},
                                {QStringLiteral(":t"), n.tipo},
                                {QStringLiteral(":d"), hoje},
                                {QStringLiteral(":fj"), cgc.size() < 12 ? QStringLiteral("F") : QStringLiteral("J")},
                                {QStringLiteral(":n"), d.xNome.left(70)},
                                {QStringLiteral(":r"), d.xNome.left(70)},
                                {QStringLiteral(":e"), e.xLgr.left(70)},
                                {QStringLiteral(":nu"), e.nro.left(10)},
                                {QStringLiteral(":co"), e.xCpl.left(100)},
                                {QStringLiteral(":b"), e.xBairro.left(50)},
                                {QStringLiteral(":ci"), e.xMun.left(50)},
                                {QStringLiteral(":cep"), e.CEP > 0 ? QString::number(e.CEP).rightJustified(8, QLatin1Char('0')) : QString()},
                                {QStringLiteral(":uf"), e.UF},
                                {QStringLiteral(":cgc"), cgc},
                                {QStringLiteral(":mun"), e.cMun},
                                {QStringLiteral(":ie"), d.IE.left(18)}});
                    criadas.insert(cgc + n.tipo, codigo);
                }
                n.cliforn = codigo;
                // Letters, state, name and taxpayer flag come from the stored party, so an
                // existing party's record wins over the note's recipient data.
                if (const auto p = core::OpenCustomerByCode(db, n.tipo, codigo)) {
                    n.fj = p->fj.trimmed();
                    n.uf = p->estado.trimmed();
                    n.nome = p->nome;
                    const QString ie = p->inscr.trimmed();
                    // A taxpayer is a company whose state registration is neither blank nor
                    // "ISENTO" in any case.
                    n.contribuinte = n.fj == QLatin1String("J") && !ie.isEmpty() && ie.toUpper() != QLatin1String("ISENTO");
                }
            }
            // Deleting by file name first makes a reload replace the file's earlier row, including
            // its mark and order number.
            db.execute(QStringLiteral("DELETE FROM nfemitidas WHERE arqxml = :arq"), {{QStringLiteral(":arq"), n.arqxml}});
            db.execute(QStringLiteral("INSERT INTO nfemitidas (arqxml, chavenfe, nf, serie, tpnf, op, natop, es, cliforn, tipo, nome, fj, uf, "
                                      "contribuinte, dtped, vlped, nped, prod_ok) VALUES (:arq, :ch, :nf, :se, :tp, :op, :nat, :es, :cf, :ti, "
                                      ":no, :fj, :uf, :co, :dt, :vl, :np, :ok)"),
                       parametros(n));
        }
        tx.commit();
    }

    // Every row with an empty mark is checked, both old rows from earlier loads and new ones. A
    // row found in the system gets its mark there and skips the analysis.
    for (NotaEmitida& n : Lista(false)) {
        if (n.prodOk || NotaCadastrada(n)) continue;
        AnalisarNota(n, memo);
    }
    return memo;
}

bool NotasEmitidas::NotaCadastrada(NotaEmitida& n)
{
    // A row that already has an order number is taken as linked; nothing is looked up or written.
    if (n.nped != 0) return true;
    db::Connection& db = m_ctx.db();
    QVariant achado;
    // The first two branches take the file name's first 44 characters as the key that nfiscal.xml
    // must begin with.
    if (n.op == QLatin1String("0")) {
        // A cancellation is in the system once the order of its note is cancelled.
        achado = db.scalar(QStringLiteral("SELECT n.nped FROM nfiscal n JOIN ctr c ON c.nped = n.nped WHERE n.xml LIKE :k AND c.bx = '0'"),
                           {{QStringLiteral(":k"), n.arqxml.left(44) + QLatin1Char('%')}});
    } else if (!n.op.isEmpty()) {
        achado = db.scalar(QStringLiteral("SELECT nped FROM nfiscal WHERE xml LIKE :k"), {{QStringLiteral(":k"), n.arqxml.left(44) + QLatin1Char('%')}});
    } else {
        // A correction letter is found by the name CriarCCE stores, the file name with or without
        // its extension. The letter's sequence is then what is written to nped.
        const QString base = QFileInfo(n.arqxml).completeBaseName();
        achado = db.scalar(QStringLiteral("SELECT seq FROM cce WHERE xml IN (:a, :b)"), {{QStringLiteral(":a"), n.arqxml}, {QStringLiteral(":b"), base}});
    }
    // A NULL result or no row means the note is not in the system, and the row is left as it was.
    if (achado.isNull() || !achado.isValid()) return false;
    n.nped = achado.toInt();
    n.prodOk = 2;
    Gravar(n);
    return true;
}

LeituraNota NotasEmitidas::LerNota(const NotaEmitida& n)
{
    LeituraNota l;
    const QString arquivo = Arquivo(n);
    try {
        fiscal::nfe::TRIRiNFe nfe;
        fiscal::nfe::TNotasFiscais& notas = nfe.NotasFiscais();
        // An unresolvable name, a failed load, or a file not holding exactly one note all give the
        // same message, with ok false and no note.
        if (arquivo.isEmpty() || !notas.LoadFromFile(arquivo) || notas.Count() != 1) {
            l.historico << QStringLiteral("Não foi possível ler o arquivo ") + n.arqxml;
            return l;
        }
        l.nota = std::make_shared<fiscal::xml::TNFe>(notas.Items(0).NFe);
    } catch (const std::exception&) {
        l.historico << QStringLiteral("Não foi possível ler o arquivo ") + n.arqxml;
        return l;
    }
    orders::EarlierWorkSets sets;
    XmlItemImport imp(m_ctx, *l.nota,
                      ImportXmlArgs{n.op, n.cliforn, n.tipo, n.fj, n.uf, QStringLiteral("Comercial"), n.contribuinte, true}, sets);
    // ok and the import's OBSXML text are returned together with the items, whatever ok is.
    l.ok = ImportarXML(imp, l.itens, l.historico);
    l.obsxml = imp.OBSXML;
    return l;
}

void NotasEmitidas::AnalisarNota(NotaEmitida& n, QStringList& memo, LeituraNota* leitura)
{
    // A row already in the system (mark 2) is analysed only for its messages; marcar never
    // overwrites its mark or order number.
    const bool jaImportada = n.prodOk == 2;
    auto marcar = [&](std::optional<int> ok) {
        if (jaImportada) return;   // a row in the system keeps its mark and order number
        n.prodOk = ok;
        Gravar(n);
    };
    // A row with no key gets no operation and the not-issued nature, and counts as done.
    if (n.chavenfe.isEmpty()) {
        n.op.clear();
        n.natop = kNatNaoEmitida;
        marcar(1);
        return;
    }
    // A note whose nature names no operation cannot become an order: it waits for the operation to
    // be registered.
    if (n.op.isEmpty() && n.natop != kNatCartaCorrecao) {
        memo << QStringLiteral("Erros da Nota Fiscal ") + QString::number(n.nf)
             << QStringLiteral("Nenhuma operação cadastrada para a natureza: ") + n.natop << QString();
        marcar(std::nullopt);
        return;
    }
    // A row whose operation has an empty es, or es "0", needs no item check and is marked done.
    if (n.es.isEmpty() || n.es == QLatin1String("0")) {
        marcar(1);
        return;
    }
    LeituraNota l = LerNota(n);
    // Only an unreadable file stops here. A note that was read, but whose import reported
    // problems, still has its items counted below.
    if (!l.ok && !l.nota) {
        memo << QStringLiteral("Erros da Nota Fiscal ") + QString::number(n.nf) << l.historico;
        marcar(std::nullopt);
        if (leitura) *leitura = std::move(l);
        return;
    }
    int naoCadastrados = 0, duplicados = 0, semReferencia = 0;
    // For operations that refer to an earlier invoice, every item should carry NREGANT; items
    // without it are counted, but operation "2" is not failed for them.
    const bool refere = core::OpRefersToEarlierInvoice(n.op);
    for (const orders::AuxPed& i : l.itens) {
        // An empty NBOOK is a product not found; "DUPLIC" is one matched more than once.
        if (i.NBOOK.trimmed().isEmpty()) ++naoCadastrados;
        else if (i.NBOOK == QLatin1String("DUPLIC")) ++duplicados;
        if (refere && i.NREGANT == 0) ++semReferencia;
    }
    bool erro = false;
    // Example: two items without NBOOK give "Não Cadastrados: 2   Duplicados: 0   Sem referência:
    // 0" and an empty mark. The import's own history is reported only when all counts pass.
    if (naoCadastrados + duplicados > 0 || (semReferencia > 0 && n.op != QLatin1String("2"))) {
        memo << QStringLiteral("Erros da Nota Fiscal ") + QString::number(n.nf)
             << QStringLiteral("Não Cadastrados: %1   Duplicados: %2   Sem referência: %3").arg(naoCadastrados).arg(duplicados).arg(semReferencia)
             << QString();
        erro = true;
    } else if (!l.ok) {
        memo << QStringLiteral("Erros da Nota Fiscal ") + QString::number(n.nf) << l.historico;
        erro = true;
    }
    // Mark 1 on success and empty on any error, so a failed row shows up in Lista(true) and
    // ComErros.
    marcar(erro ? std::nullopt : std::optional<int>(1));
    // The reading is handed back even on error, so the caller can show the items without reading
    // the file again.
    if (leitura) *leitura = std::move(l);
}

void NotasEmitidas::Gravar(const NotaEmitida& n)
{
    // Only the fields the analysis and the actions change are written; key, number, series, date
    // and value stay as loaded. The row is found by file name.
    m_ctx.db().execute(QStringLiteral("UPDATE nfemitidas SET op = :op, natop = :nat, cliforn = :cf, tipo = :ti, nome = :no, nped = :np, "
                                      "prod_ok = :ok WHERE arqxml = :arq"),
                       {{QStringLiteral(":op"), nuloSeVazio(n.op)},
                        {QStringLiteral(":nat"), nuloSeVazio(n.natop.left(50))},
                        {QStringLiteral(":cf"), nuloSeVazio(n.cliforn)},
                        {QStringLiteral(":ti"), nuloSeVazio(n.tipo)},
                        {QStringLiteral(":no"), nuloSeVazio(n.nome.left(70))},
                        {QStringLiteral(":np"), n.nped},
                        {QStringLiteral(":ok"), n.prodOk ? QVariant(*n.prodOk) : QVariant(QMetaType(QMetaType::Int))},
                        {QStringLiteral(":arq"), n.arqxml}});
}

std::optional<NotasEmitidas::NotaFiscalAchada> NotasEmitidas::achaNotaFiscal(int nf, const QString& serie, const QString& tpnf) const
{
    // Series are matched as given, as a plain number, and zero-padded to 3. "001" tries "001", "1"
    // and "001"; "1" tries "1", "1" and "001".
    const QString s = QString::number(serie.toInt());
    db::Query q(m_ctx.db(), QStringLiteral("SELECT nped, tipocf, cliforn FROM nfiscal WHERE nf = :nf AND serie IN (:s1, :s2, :s3) AND tpnf = :t "
                                           "AND nossanf = :nossa AND filial = :f ORDER BY nped"));
    q.bind({{QStringLiteral(":nf"), nf},
            {QStringLiteral(":s1"), serie},
            {QStringLiteral(":s2"), s},
            {QStringLiteral(":s3"), s.rightJustified(3, QLatin1Char('0'))},
            {QStringLiteral(":t"), tpnf},
            {QStringLiteral(":nossa"), true},
            {QStringLiteral(":f"), m_ctx.session().vFilial}})
        .exec();
    // Only our own notes of the session's branch are searched. When several records hold the note,
    // the lowest order number is taken.
    if (!q.next()) return std::nullopt;
    return NotaFiscalAchada{q.toInt(QStringLiteral("nped")), q.str(QStringLiteral("tipocf")).trimmed(), q.str(QStringLiteral("cliforn")).trimmed()};
}

bool NotasEmitidas::CancelarNota(NotaEmitida& n, core::Interaction& ui, QString& erro)
{
    erro.clear();
    db::Connection& db = m_ctx.db();
    // A nature beginning with "999" is a reversal note. Besides cancelling, it gets a fiscal
    // record of its own on the cancellation document below.
    const bool estorno = n.natop.startsWith(QLatin1String("999"));
    std::optional<NotaFiscalAchada> nota;
    // A cancellation event names its own note by the number, series and type cut from its key.
    if (n.natop == kNatCancelamento) {
        nota = achaNotaFiscal(n.nf, n.serie, n.tpnf);
    } else {
        // A reversal note names the note it reverses in its first item: "NF <n>".
        LeituraNota l;
        const QString arquivo = Arquivo(n);
        try {
            fiscal::nfe::TRIRiNFe nfe;
            auto& notas = nfe.NotasFiscais();
            if (!arquivo.isEmpty() && notas.LoadFromFile(arquivo) && notas.Count() == 1 && notas.Items(0).NFe.Det.Count() > 0) {
                // AchaNFAntEmitida reads the earlier note's number from the first item's
                // description. If none is found, the consumer path below is taken.
                const QString anterior = AchaNFAntEmitida(notas.Items(0).NFe.Det[0].Prod.xProd);
                if (!anterior.isEmpty()) nota = achaNotaFiscal(anterior.toInt(), n.serie, n.tpnf);
            } else {
                erro = QStringLiteral("Não foi possível ler o arquivo ") + n.arqxml;
                return false;
            }
        } catch (const std::exception&) {
            erro = QStringLiteral("Não foi possível ler o arquivo ") + n.arqxml;
            return false;
        }
    }
    // With no note of ours to cancel, the row is closed as a consumer note with no order, which
    // takes it off the pending count.
    if (!nota) {
        n.cliforn = kConsumidor;
        n.nome = QStringLiteral("Consumidor");
        n.tipo = QStringLiteral("C");
        n.prodOk = 2;
        n.nped = 0;
        Gravar(n);
        return true;
    }
    CancelamentoNF c(m_ctx, ui);
    // The party kind is the record's tipocf cut to 2 characters, or "CL" when it is empty.
    c.defineTipo(nota->tipocf.isEmpty() ? QStringLiteral("CL") : nota->tipocf.left(2));
    if (!c.CarregaPedido(nota->nped)) {
        erro = QStringLiteral("Pedido da nota não encontrado: ") + QString::number(nota->nped);
        return false;
    }
    // All orders that share the note's party, number, series and type are loaded, so the whole
    // note is cancelled together.
    c.CarregaPedidosDaNota(c.Ctr->cliforn, c.Ctr->nf, c.Ctr->serie, c.Ctr->tpnf);
    c.Memo = QStringLiteral("Nota Cancelada via operação reversa");
    try {
        // Cancellation, the reversal's record and the row's mark share one transaction. A false
        // CancelaNF or an exception leaves before commit.
        db::Transaction tx(db);
        if (!c.CancelaNF()) {
            erro = c.Erro.isEmpty() ? QStringLiteral("O cancelamento da nota %1 não foi concluído").arg(n.nf) : c.Erro;
            return false;
        }
        // The reversal note is attached to the first document CancelaNF created. With no document,
        // only the row's mark is written.
        const int doc = c.Cancelamentos.isEmpty() ? 0 : c.Cancelamentos.first();
        // That document's order takes the reversal note's number, series and type. Its nfiscal
        // record is updated in place if it exists, or inserted otherwise, with CFOP "1917", tipocf
        // "FF", status 0 and the key as xml.
        if (estorno && doc != 0) {
            db.execute(QStringLiteral("UPDATE ctr SET nf = :nf, serie = :s, tpnf = :t WHERE nped = :n"),
                       {{QStringLiteral(":nf"), n.nf}, {QStringLiteral(":s"), n.serie}, {QStringLiteral(":t"), n.tpnf}, {QStringLiteral(":n"), doc}});
            const QString uf = db.scalar(QStringLiteral("SELECT estado FROM cliforn WHERE codigo = :c AND tipo = :t"),
                                         {{QStringLiteral(":c"), c.Ctr->cliforn}, {QStringLiteral(":t"), c.vTipo}})
                                   .toString()
                                   .trimmed();
            const QVariant vl = db.scalar(QStringLiteral("SELECT vlped FROM ctr WHERE nped = :n"), {{QStringLiteral(":n"), doc}});
            db::Params p{{QStringLiteral(":n"), doc},
                               {QStringLiteral(":k"), n.chavenfe},
                               {QStringLiteral(":es"), nuloSeVazio(n.es)},
                               {QStringLiteral(":d"), n.dtped},
                               {QStringLiteral(":s"), n.serie},
                               {QStringLiteral(":nf"), n.nf},
                               {QStringLiteral(":t"), n.tpnf},
                               {QStringLiteral(":nat"), n.natop.left(50)},
                               {QStringLiteral(":cf"), c.Ctr->cliforn},
                               {QStringLiteral(":uf"), uf},
                               {QStringLiteral(":vl"), vl},
                               {QStringLiteral(":f"), m_ctx.session().vFilial}};
            const bool existe = db.scalar(QStringLiteral("SELECT COUNT(*) FROM nfiscal WHERE nped = :n"), {{QStringLiteral(":n"), doc}}).toInt() > 0;
            // The :nossa binding is appended by the comma expression just before the call, so both
            // statements receive it.
            db.execute(existe ? QStringLiteral("UPDATE nfiscal SET statusnf = 0, xml = :k, es = :es, dtemissao = :d, dhemissao = :d, caixa = '1', "
                                               "serie = :s, nf = :nf, tpnf = :t, codfiscal = '1917', natop = :nat, tipocf = 'FF', cliforn = :cf, "
                                               "uf = :uf, vlcontabil = :vl, nossanf = :nossa, filial = :f WHERE nped = :n")
                              : QStringLiteral("INSERT INTO nfiscal (nped, statusnf, xml, es, dtemissao, dhemissao, caixa, serie, nf, tpnf, "
                                               "codfiscal, natop, tipocf, cliforn, uf, vlcontabil, nossanf, filial) VALUES (:n, 0, :k, :es, :d, "
                                               ":d, '1', :s, :nf, :t, '1917', :nat, 'FF', :cf, :uf, :vl, :nossa, :f)"),
                       (p.push_back({QStringLiteral(":nossa"), true}), p));
        }
        n.cliforn = c.Ctr->cliforn;
        n.nome = c.Ctr->nome;
        // The row's party letter comes from the cancelled record's tipocf, not from the letter
        // read with the XML.
        n.tipo = letraDaParte(nota->tipocf);
        n.prodOk = 2;
        n.nped = doc;
        Gravar(n);
        tx.commit();
    } catch (const std::exception& e) {
        erro = QStringLiteral("Erro ao cancelar a nota %1: ").arg(n.nf) + QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

bool NotasEmitidas::CriarCCE(NotaEmitida& n, QString& erro)
{
    erro.clear();
    // A correction letter must point to a note of ours; it is found by the number, series and type
    // cut from the letter's key.
    const auto nota = achaNotaFiscal(n.nf, n.serie, n.tpnf);
    if (!nota) {
        erro = QStringLiteral("Nota %1 da carta de correção não encontrada no sistema").arg(n.nf);
        return false;
    }
    const QString arquivo = Arquivo(n);
    fiscal::nfe::TEventoNFe ev;
    bool lido = false;
    try {
        lido = !arquivo.isEmpty() && ev.LerXML(arquivo) && !ev.Evento.empty();
    } catch (const std::exception&) {
        lido = false;
    }
    // The file must hold at least one event with a non-blank correction text; only the first event
    // is stored.
    if (!lido || ev.Evento.front().InfEvento.detEvento.xCorrecao.trimmed().isEmpty()) {
        erro = QStringLiteral("Arquivo da carta de correção inválido: ") + n.arqxml;
        return false;
    }
    const fiscal::nfe::TInfEvento& i = ev.Evento.front().InfEvento;
    db::Connection& db = m_ctx.db();
    try {
        db::Transaction tx(db);
        // Stored as the correction screen names the letter's files: the base name.
        db.execute(QStringLiteral("INSERT INTO cce (filial, nf, seq, dtemissao, cliforn, tipo, correcao, xml) VALUES (:f, :nf, :s, :d, :c, :t, "
                                  ":x, :a)"),
                   {{QStringLiteral(":f"), m_ctx.session().vFilial},
                    {QStringLiteral(":nf"), n.nf},
                    {QStringLiteral(":s"), i.nSeqEvento},
                    {QStringLiteral(":d"), i.dhEvento.date()},
                    {QStringLiteral(":c"), nota->cliforn},
                    {QStringLiteral(":t"), nota->tipocf.left(1)},
                    {QStringLiteral(":x"), i.detEvento.xCorrecao},
                    {QStringLiteral(":a"), QFileInfo(n.arqxml).completeBaseName().left(60)}});
        // The row takes the note's party and tipocf's first letter as its type, with mark 2, in
        // the same transaction as the letter.
        n.cliforn = nota->cliforn;
        n.tipo = nota->tipocf.left(1);
        n.prodOk = 2;
        Gravar(n);
        tx.commit();
    } catch (const std::exception& e) {
        erro = QStringLiteral("Erro ao gravar a carta de correção da nota %1: ").arg(n.nf) + QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

}  // namespace zc::invoicing
