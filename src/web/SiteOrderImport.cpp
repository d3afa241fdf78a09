/*
 * Imports a branch's web shop order files into the database. ImportaDados picks each file by the
 * branch counter, and importFile decodes and parses it and checks every product before anything is
 * written. importFile then hands each order block to writeOrder, applies the status lines and
 * advances the counter. writeOrder runs writeCustomer, writeDelivery, reserve and postPayment
 * inside one transaction per order, so a throw from any of them leaves that order unwritten.
 * applyStatus changes orders written from earlier files, found by site number. findProduct serves
 * both the product check and the order lines, so both resolve a code to the same product.
 */
#include "web/SiteOrderImport.h"

#include "core/AppContext.h"
#include "core/CodeGenerators.h"
#include "core/CurrencyRates.h"
#include "core/Interaction.h"
#include "core/PartyLookups.h"
#include "core/ServerClock.h"
#include "core/StockRows.h"
#include "core/TextRoutines.h"
#include "orders/PaymentInstalments.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QFile>

namespace zc::web {

namespace {

const QString kSupportTech = QStringLiteral("Pedir ajuda ao Suporte Técnico");

// Text field reduced by core::PlainUpperText; used for names and addresses, while codes, numbers
// and phones are read with SwzText as they stand.
QString plain(const QString& line, int pos, int width) { return core::PlainUpperText(SwzText(line, pos, width)); }
// Values longer than their column are cut rather than failing the whole order on the server.
QVariant clip(const QString& text, int width) { return text.left(width); }
// An empty value binds as NULL, so the COALESCE in the UPDATE keeps what is already stored instead
// of blanking it.
QVariant orNull(const QString& text, int width) { return text.isEmpty() ? QVariant() : QVariant(text.left(width)); }

// A CPF has 11 digits, a CNPJ 14: counted on the digits, so a CPF typed with its dots and dash is
// still a person.
bool isPerson(const QString& taxId) {
    // Example: "123.456.789-09" has 11 digits and is a person ("F"); "12.345.678/0001-90" has 14
    // and is a company ("J"). An empty tax id counts 0 digits and is a person.
    int digits = 0;
    for (QChar ch : taxId) digits += ch.isDigit() ? 1 : 0;
    return digits < 12;
}

struct Product {
    QString nbook, di, publisher, moeda;
    Money sellpr, list;
};

// byCode chooses the column matched: nbook for product codes, isbn1 for ISBNs. Only the first row
// returned is used; no row gives an empty optional.
std::optional<Product> findProduct(db::Connection& db, const QString& code, bool byCode) {
    db::Query q(db, byCode ? QStringLiteral("SELECT nbook, di, publisher, moeda, sellpr, list FROM livros WHERE nbook = :c")
                           : QStringLiteral("SELECT nbook, di, publisher, moeda, sellpr, list FROM livros WHERE isbn1 = :c"));
    q.bind(QStringLiteral(":c"), code).exec();
    std::optional<Product> p;
    if (q.next()) p = Product{q.str("nbook"), q.str("di"), q.str("publisher"), q.str("moeda"), q.money("sellpr"), q.money("list")};
    q.finish();
    return p;
}

}  // namespace

SiteOrderImporter::SiteOrderImporter(core::AppContext& ctx) : m_ctx(ctx) {}

// The counter in empresa.swz holds the last file imported for the session's branch; a null value
// reads as 0 through toInt, so the first file expected is 1.
int SiteOrderImporter::NextFileNumber() {
    return m_ctx.db().scalar(QStringLiteral("SELECT swz FROM empresa WHERE filial = :f"),
                             {{QStringLiteral(":f"), m_ctx.session().vFilial}}).toInt() + 1;
}

bool SiteOrderImporter::ImportaDados(int count, const QString& folder, const QString& singlePath) {
    message.clear();
    ordersWritten = 0;
    bool any = false;
    for (int i = 0; i < count; ++i) {
        const int number = NextFileNumber();
        // The number is read again on each pass because importFile advances empresa.swz after a
        // complete file. With singlePath the same file is read on every pass, under a new number
        // each time.
        const QString path = singlePath.isEmpty() ? QDir(folder).filePath(SiteOrderFileName(number)) : singlePath;
        // Stops at the first file that fails; files before it stay imported, and the result tells
        // whether any did.
        if (!importFile(path, number)) return any;
        any = true;
    }
    return true;
}

// Steps, in order: read and decode, parse, check products, compare the block count, write each
// order, then apply the statuses and advance the counter. A false return leaves the reason in
// message.
bool SiteOrderImporter::importFile(const QString& path, int number) {
    const QString name = SiteOrderFileName(number);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        message = QStringLiteral("Não foi possível ler o arquivo %1\nEntre em contato com o suporte do Site").arg(name);
        return false;
    }
    // Files without a byte-order mark come from the shop's ANSI code page.
    const QByteArray bytes = file.readAll();
    // Only the UTF-8 byte-order mark is tested for; every other file is read byte for byte as
    // Latin-1.
    const QString text = bytes.startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    SiteOrderFile f;
    try {
        f = ParseSiteOrderFile(SiteFileLines(text), name, m_ctx.clock().pegaData());
        // The product check sits inside the same try, so an unregistered product fails the file as
        // a SiteFileError before any order is written.
        checkProducts(f, name);
    } catch (const SiteFileError& e) {
        message = QString::fromStdString(e.what());
        return false;
    }

    // Blocks missing or left over: the file is offered again at the next run, nothing written.
    if (f.orders.size() != f.announced) {
        message = QStringLiteral("Ocorreram problemas na integração do site\nEntre em contato com o suporte técnico");
        return false;
    }
    // The running date starts at the header date and follows the last order block read. Example:
    // blocks paid on 03/05 and dated 04/05 with no payment date leave 04/05; applyStatus uses it
    // as the authorisation date.
    QDate running = f.date;
    for (const SiteOrder& o : f.orders) {
        if (o.hasOrder) {
            // Set before writeOrder, so a block that writeOrder passes over as already imported
            // still moves the date.
            running = o.paymentDate.isValid() ? o.paymentDate : o.date;
            try {
                // Each order commits on its own. When one fails, those before it stay written and
                // the counter does not move; the next run reads the same file and passes over
                // those orders through the duplicate check in writeOrder.
                writeOrder(f, o, number);
            } catch (const std::exception& e) {
                message = QStringLiteral("Ocorreu um problema na gravação do Pedido %1\nCliente: %2\n%3\n(%4)")
                              .arg(o.nsite).arg(o.customer.name, kSupportTech, QString::fromUtf8(e.what()));
                return false;
            }
        }
    }
    // The status changes and the counter share one transaction. If a status update throws, neither
    // is committed and the file is read again at the next run.
    try {
        db::Transaction tx(m_ctx.db());
        for (const SiteStatus& s : f.statuses) applyStatus(s, running);
        m_ctx.db().execute(QStringLiteral("UPDATE empresa SET swz = :n WHERE filial = :f"),
                           {{QStringLiteral(":n"), number}, {QStringLiteral(":f"), m_ctx.session().vFilial}});
        tx.commit();
    } catch (const std::exception& e) {
        message = QStringLiteral("Ocorreram problemas na integração do site\nEntre em contato com o suporte técnico\n(%1)")
                      .arg(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// Throws at the first item whose code findProduct cannot resolve, naming the trimmed code and the
// order's site number.
void SiteOrderImporter::checkProducts(const SiteOrderFile& f, const QString& fileName) {
    Q_UNUSED(fileName);
    for (const SiteOrder& o : f.orders)
        for (const SiteItem& it : o.items)
            if (!findProduct(m_ctx.db(), it.code, f.byCode))
                throw SiteFileError(QStringLiteral("O item %1 do pedido %2 não consta no cadastro.\nFaça a inclusão do produto para continuar.")
                                        .arg(it.code.trimmed()).arg(o.nsite).toStdString());
}

// Finds the customer by tax id (cgc) or, when column 631 holds "S", by inscription, taking the
// lowest code among matching customers. It creates a minimal row when none matches, then refreshes
// every field from the CLI line. Returns the customer code for the order.
QString SiteOrderImporter::writeCustomer(const SiteCustomer& c) {
    auto& db = m_ctx.db();
    const QString& l = c.line;
    QString code;
    if (!c.taxId.isEmpty())
        code = db.scalar(QStringLiteral("SELECT MIN(codigo) FROM cliforn WHERE cgc = :v AND tipo = 'C'"), {{QStringLiteral(":v"), c.taxId}}).toString();
    else if (SwzRaw(l, 631, 1) == QLatin1String("S") && !c.inscr.isEmpty())
        code = db.scalar(QStringLiteral("SELECT MIN(codigo) FROM cliforn WHERE inscr = :v AND tipo = 'C'"), {{QStringLiteral(":v"), c.inscr}}).toString();
    // A new customer gets only its key, type and registration fields here; the UPDATE below fills
    // the rest for new and existing customers alike.
    if (code.isEmpty()) {
        code = core::NewCustomerCode(m_ctx);
        db.execute(QStringLiteral("INSERT INTO cliforn (codigo, tipo, ativo, obs, dtcad, fj, tipo_cli) "
                                  "VALUES (:c, 'C', 'S', :obs, :dt, :fj, 'S')"),
                   {{QStringLiteral(":c"), code},
                    {QStringLiteral(":obs"), QStringLiteral("Código do Cliente no site: ") + c.siteCode},
                    {QStringLiteral(":dt"), m_ctx.clock().pegaData()},
                    {QStringLiteral(":fj"), isPerson(c.taxId) ? QStringLiteral("F") : QStringLiteral("J")}});
    }
    // For a customer abroad the state is "EX" and the city carries the text at column 550.
    // Example: "LISBOA" and "PORTUGAL" give "LISBOA - PORTUGAL".
    const bool abroad = c.country > 0;
    QString cidade = plain(l, 180, 20);
    if (abroad && !SwzText(l, 550, 30).isEmpty()) cidade += QStringLiteral(" - ") + SwzText(l, 550, 30);
    const QString estado = abroad ? QStringLiteral("EX") : SwzText(l, 209, 2);
    QVariant codmun;
    if (!abroad) {
        // Takes the first municipality whose name equals the city ignoring case, or the only one
        // returned. Failing both, it takes the first returned; an empty result leaves codmun null,
        // so the stored value is kept.
        const auto m = core::OpenMunicipalityByName(db, estado, cidade);
        for (const auto& x : m)
            if (x.municipio.compare(cidade, Qt::CaseInsensitive) == 0 || m.size() == 1) { codmun = x.codmun; break; }
        if (codmun.isNull() && !m.isEmpty()) codmun = m.first().codmun;
    }
    const QString complemento = plain(l, 140, 20), vendedor = c.seller;
    // True only when the trimmed line is exactly 631 characters long and column 631 holds "S".
    const bool estrangeiro = l.trimmed().size() == 631 && SwzRaw(l, 631, 1) == QLatin1String("S");
    // Fields bound through orNull keep their stored value when the file leaves them blank; every
    // other field is overwritten, even with blank text. dtatual takes the local machine's date,
    // while dtcad above takes the context's clock.
    db.execute(QStringLiteral("UPDATE cliforn SET nome = :nome, razsocial = :nome, endereco = :end, num = :num, "
                              "complemento = COALESCE(:compl, complemento), bairro = :bairro, cidade = :cidade, cep = :cep, "
                              "estado = :estado, telres = :telres, celular = :cel, cgc = :cgc, email = :email, cadlocal = 'S', "
                              "pais = :pais, codmun = COALESCE(:codmun, codmun), inscr = COALESCE(:inscr, inscr), "
                              "estrangeiro = :estr, vendedor = COALESCE(:vend, vendedor), dtatual = :hoje "
                              "WHERE codigo = :c AND tipo = 'C'"),
               {{QStringLiteral(":nome"), clip(plain(l, 10, 50), 70)},
                {QStringLiteral(":end"), clip(plain(l, 60, 70), 70)},
                {QStringLiteral(":num"), clip(SwzText(l, 130, 10), 10)},
                {QStringLiteral(":compl"), orNull(complemento, 100)},
                {QStringLiteral(":bairro"), clip(plain(l, 160, 20), 50)},
                {QStringLiteral(":cidade"), clip(cidade, 50)},
                {QStringLiteral(":cep"), clip(SwzText(l, 200, 9), 9)},
                {QStringLiteral(":estado"), estado},
                {QStringLiteral(":telres"), clip(SwzText(l, 211, 20), 15)},
                {QStringLiteral(":cel"), clip(SwzText(l, 231, 20), 15)},
                {QStringLiteral(":cgc"), clip(c.taxId, 18)},
                {QStringLiteral(":email"), clip(SwzText(l, 269, 50).toLower(), 50)},
                {QStringLiteral(":pais"), abroad ? c.country : 0},
                {QStringLiteral(":codmun"), codmun},
                {QStringLiteral(":inscr"), orNull(c.inscr, 18)},
                {QStringLiteral(":estr"), estrangeiro},
                {QStringLiteral(":vend"), orNull(vendedor, 10)},
                {QStringLiteral(":hoje"), QDate::currentDate()},
                {QStringLiteral(":c"), code}});
    return code;
}

// Returns the nreg of the delivery address for the order: an existing one of the customer that
// matches on street, or a newly inserted one.
int SiteOrderImporter::writeDelivery(const QString& customer, const SiteCustomer& c) {
    auto& db = m_ctx.db();
    const QString& l = c.line;
    // An address already stored for the customer (same street, as typed) is used again.
    const QVariant found = db.scalar(QStringLiteral("SELECT MIN(nreg) FROM entrega WHERE codigo = :c AND tipo = 'C' AND ende = :e"),
                                     {{QStringLiteral(":c"), customer}, {QStringLiteral(":e"), SwzText(l, 369, 50)}});
    if (!found.isNull()) return found.toInt();
    const bool abroad = c.deliveryCountry > 0;
    QString cide = plain(l, 489, 20);
    if (abroad && !SwzText(l, 583, 30).isEmpty()) cide += QStringLiteral(" - ") + SwzText(l, 583, 30);
    const QString ufe = abroad ? QStringLiteral("EX") : SwzText(l, 518, 2);
    QVariant codmune;
    if (!abroad) {
        const auto m = core::OpenMunicipalityByName(db, ufe, cide);
        // Unlike the customer's address, the first municipality returned is taken without
        // comparing names.
        if (!m.isEmpty()) codmune = m.first().codmun;
    }
    db::Query q(db, QStringLiteral("INSERT INTO entrega (codigo, tipo, contatoe, ende, nume, comple, bairroe, cide, cepe, ufe, tele, "
                                   "paise, codmune) VALUES (:c, 'C', :contato, :ende, :nume, :comple, :bairro, :cide, :cep, :uf, "
                                   ":tel, :pais, :codmun)"));
    q.bind({{QStringLiteral(":c"), customer},
            {QStringLiteral(":contato"), clip(plain(l, 319, 50), 50)},
            {QStringLiteral(":ende"), clip(plain(l, 369, 70), 70)},
            {QStringLiteral(":nume"), orNull(SwzText(l, 439, 10), 10)},
            {QStringLiteral(":comple"), orNull(SwzText(l, 449, 20), 20)},
            {QStringLiteral(":bairro"), clip(plain(l, 469, 20), 20)},
            {QStringLiteral(":cide"), clip(cide, 50)},
            {QStringLiteral(":cep"), clip(SwzText(l, 509, 9), 9)},
            {QStringLiteral(":uf"), ufe},
            {QStringLiteral(":tel"), clip(SwzText(l, 520, 20), 20)},
            {QStringLiteral(":pais"), abroad ? c.deliveryCountry : 0},
            {QStringLiteral(":codmun"), codmune}});
    q.exec();
    q.finish();
    // After the insert, the customer's highest nreg is returned as the new address.
    return db.scalar(QStringLiteral("SELECT MAX(nreg) FROM entrega WHERE codigo = :c AND tipo = 'C'"), {{QStringLiteral(":c"), customer}}).toInt();
}

// Writes one order block: the customer, delivery address and student, the ctrped header and orc
// lines, the reservations and payment when authorised, and finally the order total. Everything
// inside the transaction is committed only when tx.commit() is reached.
void SiteOrderImporter::writeOrder(const SiteOrderFile& f, const SiteOrder& o, int number) {
    auto& db = m_ctx.db();
    // A blank seller becomes "SITE"; the same value keys the duplicate check and the ctrped row,
    // so a rerun finds the order again.
    const QString seller = o.customer.seller.isEmpty() ? QStringLiteral("SITE") : o.customer.seller;
    if (onOrder) onOrder(QStringLiteral("Ped %1").arg(o.nsite));
    // Imported before (an earlier run of the same file): pass over.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM ctrped WHERE nsite = :n AND vendedor = :v"),
                  {{QStringLiteral(":n"), o.nsite}, {QStringLiteral(":v"), seller}}).toInt() > 0)
        return;

    db::Transaction tx(db);
    const QString customer = writeCustomer(o.customer);
    const int delivery = o.customer.hasDelivery ? writeDelivery(customer, o.customer) : 0;
    int student = 0;
    if (o.student) {
        const auto& s = *o.student;
        const db::Params p = {{QStringLiteral(":c"), customer}, {QStringLiteral(":n"), s.number}, {QStringLiteral(":nome"), clip(s.name, 60)},
                              {QStringLiteral(":serie"), clip(s.serie, 30)}, {QStringLiteral(":esc"), clip(s.school, 8)}};
        // The update runs first; the insert runs only when the update touches no row for this
        // customer and student number.
        if (db.execute(QStringLiteral("UPDATE alunos SET nome = :nome, serie = :serie, escola = :esc WHERE codigo = :c AND nreg = :n"), p) == 0)
            db.execute(QStringLiteral("INSERT INTO alunos (codigo, nreg, nome, serie, escola) VALUES (:c, :n, :nome, :serie, :esc)"), p);
        // The student number reaches ctrped.aluno only when the order names an institution.
        student = s.number;
    }

    // A non-empty authorisation makes the order authorised: status Authorised, env "P", lines
    // marked for reservation and the payment posted. Otherwise the order is written as Awaiting.
    const bool authorised = !o.payment.autoriza.isEmpty();
    // The next order number is one above the highest in ctrped, or 1 when the table is empty.
    const int nped = db.scalar(QStringLiteral("SELECT COALESCE(MAX(nped), 0) + 1 FROM ctrped")).toInt();
    // With loyalty credit the header's payment form becomes "OU"; postPayment still uses the form
    // read from the file.
    const QString fpg = o.credit > Money() ? QStringLiteral("OU") : o.payment.fpg;
    // vlped is written as 0 here and set once the lines are summed. A companion order stores no
    // vloutros.
    db.execute(QStringLiteral("INSERT INTO ctrped (nped, filial, op, cliforn, usuario, dtped, hora, vendedor, narq, nsite, vloutros, "
                              "vlped, fpg, parc, ndocto, compl, validade, autoriza, dtautoriza, env, stsite, entrega, transp, "
                              "instituicao, aluno) VALUES (:nped, :fil, 'O', :cli, 'SITE', :dt, :hora, :vend, :narq, :nsite, "
                              ":outros, 0, :fpg, :parc, :doc, :compl, :val, :aut, :dtaut, :env, :st, :ent, :transp, :inst, :aluno)"),
               {{QStringLiteral(":nped"), nped},
                {QStringLiteral(":fil"), m_ctx.session().vFilial},
                {QStringLiteral(":cli"), customer},
                {QStringLiteral(":dt"), o.date},
                {QStringLiteral(":hora"), o.hora},
                {QStringLiteral(":vend"), seller},
                {QStringLiteral(":narq"), number},
                {QStringLiteral(":nsite"), o.nsite},
                {QStringLiteral(":outros"), o.companion ? QVariant() : QVariant::fromValue(o.other)},
                {QStringLiteral(":fpg"), fpg},
                {QStringLiteral(":parc"), o.payment.parc},
                {QStringLiteral(":doc"), o.payment.ndocto},
                {QStringLiteral(":compl"), o.payment.docCompl},
                {QStringLiteral(":val"), o.payment.validade},
                {QStringLiteral(":aut"), authorised ? QVariant(o.payment.autoriza) : QVariant()},
                {QStringLiteral(":dtaut"), authorised ? QVariant(QDateTime(o.date, QTime(0, 0))) : QVariant()},
                {QStringLiteral(":env"), authorised ? QVariant(QStringLiteral("P")) : QVariant()},
                {QStringLiteral(":st"), authorised ? SiteOrderStatus::Authorised : SiteOrderStatus::Awaiting},
                {QStringLiteral(":ent"), delivery > 0 ? QVariant(delivery) : QVariant()},
                {QStringLiteral(":transp"), o.transp},
                {QStringLiteral(":inst"), o.instituicao.isEmpty() ? QVariant() : QVariant(o.instituicao)},
                {QStringLiteral(":aluno"), o.instituicao.isEmpty() ? QVariant() : QVariant(student)}});

    // The total is the other charges plus each price times quantity. Example: other 10.00 and
    // items 2 × 25.00 and 1 × 30.00 give 90.00; a companion order counts only its items.
    Money total = o.companion ? Money() : o.other;
    for (const SiteItem& it : o.items) {
        const auto p = findProduct(db, it.code, f.byCode);
        if (!p) throw std::runtime_error("produto não encontrado");
        // By product code, the list price is the higher of the site price and the product's sell
        // price in local currency. By ISBN, it is replaced by the converted sell price only when
        // the product has a list price and the site price is below the unconverted sell price.
        Money prlista = it.price;
        if (f.byCode) {
            const Money local = core::PriceInLocalCurrency(db, p->moeda, p->sellpr);
            if (it.price < local) prlista = local;
        } else if (p->list > Money() && it.price < p->sellpr) {
            prlista = core::PriceInLocalCurrency(db, p->moeda, p->sellpr);
        }
        db.execute(QStringLiteral("INSERT INTO orc (nped, filial, nbook, di, qtde, qtbaixa, qtsep, prunit, prlista, shortn, env, baixa) "
                                  "VALUES (:nped, :fil, :nbook, :di, :q, 0, 0, :pr, :pl, :sh, :env, :baixa)"),
                   {{QStringLiteral(":nped"), nped},
                    {QStringLiteral(":fil"), m_ctx.session().vFilial},
                    {QStringLiteral(":nbook"), f.byCode ? it.code : p->nbook},
                    {QStringLiteral(":di"), p->di.isEmpty() ? QStringLiteral("D") : p->di},
                    {QStringLiteral(":q"), it.quantity},
                    {QStringLiteral(":pr"), QVariant::fromValue(it.price)},
                    {QStringLiteral(":pl"), QVariant::fromValue(prlista)},
                    {QStringLiteral(":sh"), core::PublisherShortName(db, p->publisher)},
                    {QStringLiteral(":env"), authorised},
                    {QStringLiteral(":baixa"), authorised ? QVariant(QStringLiteral("R")) : QVariant()}});
        total += it.price * int64_t(it.quantity);
    }
    // Must follow the line inserts, because reserve reads the order's lines back from orc.
    if (authorised) reserve(nped);
    // A failure here throws, so the whole order, customer changes included, is left uncommitted.
    postPayment(o, customer, seller, authorised);
    db.execute(QStringLiteral("UPDATE ctrped SET vlped = :v WHERE nped = :n"),
               {{QStringLiteral(":v"), QVariant::fromValue(total)}, {QStringLiteral(":n"), nped}});
    tx.commit();
    ++ordersWritten;
}

// Works from the values read from the file: goods plus other, not the items summed by writeOrder.
// Throws when the finance posting fails.
void SiteOrderImporter::postPayment(const SiteOrder& o, const QString& customer, const QString& seller, bool authorised) {
    auto& db = m_ctx.db();
    const QDate running = o.paymentDate.isValid() ? o.paymentDate : o.date;
    // Example: goods 100.00, other 15.00 and credit 20.00 give a total of 115.00. Instalments are
    // built over 95.00, and a "CL" row of 20.00 is added with COMPL one above the instalment
    // count.
    const Money total = o.companion ? Money() : o.goods + o.other;
    const QString fpg = o.payment.fpg;
    // Instalments are posted only for a positive total, an authorised order and a payment form
    // other than "DO".
    if (total > Money() && authorised && fpg != QLatin1String("DO")) {
        // Long order numbers of the shop itself carry no payment here.
        if (o.nsite > 999999 && seller == QLatin1String("SITE")) return;
        core::AxPgto payments = orders::BuildPaymentInstalments(m_ctx, customer, fpg, o.payment.autoriza, running, total - o.credit,
                                                               o.payment.parc);
        if (o.credit > Money()) {
            core::AxPgtoRow cl;
            cl.TIPO = QStringLiteral("CL");
            cl.NDOCTO = o.payment.autoriza;
            cl.COMPL = QString::number(o.payment.parc + 1);
            cl.DATA = running;
            cl.VALOR = o.credit;
            payments << cl;
        }
        orders::OrderFinance f;
        // The site number is narrowed to int for the finance record.
        f.nsite = int(o.nsite);
        f.party = customer;
        f.total = total;
        f.partyKind = QStringLiteral("C");
        f.op = QStringLiteral("2");
        f.orderFpg = fpg;
        f.settled = QStringLiteral("N");
        f.seller = seller;
        f.postingDate = running;
        core::ScriptedInteraction ui;
        // The cash entry is posted first, and the receivables only when it succeeds. Either
        // failure throws with the messages gathered by the scripted interaction.
        if (!orders::PostOrderCashEntry(m_ctx, f) || !orders::PostOrderFinance(m_ctx, ui, f, payments))
            throw std::runtime_error(ui.messages.join(QLatin1Char(' ')).toStdString());
        return;
    }
    // Any other order that skipped the early return records only its loyalty credit, as one cash
    // entry dated on the running date with the site number as document.
    if (o.credit > Money())
        db.execute(QStringLiteral("INSERT INTO caixa (nped, dc, data, dtvencto, fpg, ndocto, valor, cliforn, descricao, caixa, filial, nsite) "
                                  "VALUES (0, 'C', :d, :d, 'CL', :doc, :v, :cli, :desc, :cx, :fil, :nsite)"),
                   {{QStringLiteral(":d"), running},
                    {QStringLiteral(":doc"), QString::number(o.nsite)},
                    {QStringLiteral(":v"), QVariant::fromValue(o.credit)},
                    {QStringLiteral(":cli"), customer},
                    {QStringLiteral(":desc"), QStringLiteral("Crédito Cartão Fidelidade - PedSite %1").arg(o.nsite)},
                    {QStringLiteral(":cx"), m_ctx.session().vNCaixa},
                    {QStringLiteral(":fil"), m_ctx.session().vFilial},
                    {QStringLiteral(":nsite"), o.nsite}});
}

// Opens a "reserva" stock row for each line of the order in the session's branch. The lines are
// read and the query finished before the stock rows are opened.
void SiteOrderImporter::reserve(int nped) {
    db::Query q(m_ctx.db(), QStringLiteral("SELECT nbook, di, qtde FROM orc WHERE nped = :n"));
    q.bind(QStringLiteral(":n"), nped).exec();
    struct L { QString nbook, di; int q; };
    QList<L> lines;
    while (q.next()) lines << L{q.str("nbook"), q.str("di"), q.toInt("qtde")};
    q.finish();
    for (const L& l : lines) core::OpenStockRow(m_ctx, l.nbook, m_ctx.session().vFilial, l.di, l.q, QStringLiteral("reserva"));
}

// Applies one status line to the single order carrying that site number. Cancellation applies only
// from status 1 or 4, receipt only from status 1. Value and payment changes and any other code
// apply from any status.
void SiteOrderImporter::applyStatus(const SiteStatus& s, const QDate& runningDate) {
    auto& db = m_ctx.db();
    db::Query q(db, QStringLiteral("SELECT nped, stsite, cliforn, narq FROM ctrped WHERE nsite = :n"));
    q.bind(QStringLiteral(":n"), s.nsite).exec();
    struct R { int nped, st; QString cli; int narq; };
    QList<R> rows;
    while (q.next()) rows << R{q.toInt("nped"), q.toInt("stsite"), q.str("cliforn"), q.toInt("narq")};
    q.finish();
    // A number that names no order, or orders of two sellers, changes nothing.
    if (rows.size() != 1) return;
    const R& r = rows.first();
    const db::Params key = {{QStringLiteral(":n"), r.nped}};
    switch (s.code) {
    case SiteOrderStatus::Cancelled:
        if (r.st != 1 && r.st != 4) return;
        // Cancelled is 5; the order is marked env "C" and each of its lines baixa "C".
        db.execute(QStringLiteral("UPDATE ctrped SET stsite = 5, env = 'C' WHERE nped = :n"), key);
        db.execute(QStringLiteral("UPDATE orc SET baixa = 'C', env = :t WHERE nped = :n"), {{QStringLiteral(":t"), true}, {QStringLiteral(":n"), r.nped}});
        return;
    case SiteOrderStatus::Received: {
        if (r.st != 1) return;
        // On receipt the site number becomes the authorisation, dated on the running date passed
        // in from importFile, and the lines are reserved as for an order authorised on import.
        db.execute(QStringLiteral("UPDATE ctrped SET stsite = 3, autoriza = :a, dtautoriza = :d, usautoriza = 'SITE', env = 'P' WHERE nped = :n"),
                   {{QStringLiteral(":a"), QString::number(s.nsite)}, {QStringLiteral(":d"), QDateTime(runningDate, QTime(0, 0))},
                    {QStringLiteral(":n"), r.nped}});
        db.execute(QStringLiteral("UPDATE orc SET env = :t, baixa = 'R' WHERE nped = :n"), {{QStringLiteral(":t"), true}, {QStringLiteral(":n"), r.nped}});
        reserve(r.nped);
        return;
    }
    case SiteOrderStatus::ValuesChanged:
        // Example: goods 80.00 and other 12.00 set vloutros to 12.00 and vlped to 92.00.
        db.execute(QStringLiteral("UPDATE ctrped SET stsite = 8, vloutros = :o, vlped = :v WHERE nped = :n"),
                   {{QStringLiteral(":o"), QVariant::fromValue(s.other)}, {QStringLiteral(":v"), QVariant::fromValue(s.goods + s.other)},
                    {QStringLiteral(":n"), r.nped}});
        return;
    case SiteOrderStatus::PaymentChanged:
        if (s.hasPayment)
            db.execute(QStringLiteral("UPDATE ctrped SET stsite = 11, parc = :parc, fpg = :fpg, ndocto = :doc, compl = :compl, "
                                      "validade = :val, autoriza = :aut WHERE nped = :n"),
                       {{QStringLiteral(":parc"), s.payment.parc}, {QStringLiteral(":fpg"), s.payment.fpg}, {QStringLiteral(":doc"), s.payment.ndocto},
                        {QStringLiteral(":compl"), s.payment.docCompl}, {QStringLiteral(":val"), s.payment.validade},
                        {QStringLiteral(":aut"), s.payment.autoriza}, {QStringLiteral(":n"), r.nped}});
        else
            db.execute(QStringLiteral("UPDATE ctrped SET stsite = 11 WHERE nped = :n"), key);
        return;
    default:
        // Codes without their own case are stored in stsite as they stand.
        db.execute(QStringLiteral("UPDATE ctrped SET stsite = :s WHERE nped = :n"), {{QStringLiteral(":s"), s.code}, {QStringLiteral(":n"), r.nped}});
    }
}

}  // namespace zc::web
