#include "finance/collection/CollectionReturn.h"

#include "boletos/component/Windows1252.h"
#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace zc::finance {

namespace {

[[noreturn]] void badLine(int n, const QString& why) {
    throw core::UserMessageError(QStringLiteral("Arquivo de retorno inválido: a linha %1 %2. Nenhum título foi baixado.").arg(n).arg(why));
}

// Characters from..to (1-based, inclusive) of the line.
QString field(const QString& line, int from, int to) { return line.mid(from - 1, to - from + 1); }

bool allDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (!c.isDigit() || c.unicode() > '9') return false;
    return true;
}

int digitsField(const QString& line, int from, int to, int n, const QString& what) {
    const QString s = field(line, from, to).trimmed();
    if (!allDigits(s)) badLine(n, QStringLiteral("não traz %1 nas posições %2 a %3").arg(what).arg(from).arg(to));
    return s.toInt();
}

Money centsField(const QString& line, int from, int to, int n, const QString& what) {
    const QString s = field(line, from, to).trimmed();
    if (!allDigits(s)) badLine(n, QStringLiteral("não traz %1 nas posições %2 a %3").arg(what).arg(from).arg(to));
    return Money::fromRaw(s.toLongLong() * (Money::kScale / 100));
}

QDate dateField(const QString& line, int from, int to, int n, const QString& what) {
    const QDate d = QDate::fromString(field(line, from, to), QStringLiteral("yyyyMMdd"));
    if (!d.isValid()) badLine(n, QStringLiteral("não traz uma %1 válida nas posições %2 a %3").arg(what).arg(from).arg(to));
    return d;
}

QString keyOf(int nped, int parcela) {
    return QString::number(nped).rightJustified(8, QLatin1Char('0')) + QString::number(parcela).rightJustified(2, QLatin1Char('0'));
}

}  // namespace

QStringList ReturnFileLines(const QByteArray& bytes) {
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder dec(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        text = dec(bytes.mid(2));
    } else {
        text = boletos::DeWindows1252(bytes);
    }
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QList<ReturnLine> ParseReturnLines(const QStringList& lines) {
    QList<ReturnLine> out;
    for (int i = 1; i + 1 < lines.size(); ++i) {
        const QString& l = lines[i];
        const int n = i + 1;
        ReturnLine r;
        r.lineNumber = n;
        if (l.startsWith(QLatin1Char('2'))) {
            r.kind = '2';
            r.nped = digitsField(l, 33, 40, n, QStringLiteral("o número do pedido"));
            r.parcela = digitsField(l, 67, 68, n, QStringLiteral("o número da parcela"));
            r.paid = dateField(l, 75, 82, n, QStringLiteral("data de pagamento"));
            r.credited = dateField(l, 83, 90, n, QStringLiteral("data de crédito"));
            r.amount = centsField(l, 91, 104, n, QStringLiteral("o valor recebido"));
            r.interest = centsField(l, 105, 115, n, QStringLiteral("os juros e a multa"));
            r.extra = field(l, 87, 88);
        } else if (l.startsWith(QLatin1Char('3'))) {
            r.kind = '3';
            r.nped = digitsField(l, 30, 37, n, QStringLiteral("o número do pedido"));
            r.parcela = digitsField(l, 41, 42, n, QStringLiteral("o número da parcela"));
            if (l.size() < 66) badLine(n, QStringLiteral("não traz a situação na posição 66"));
            r.status = l.at(65);
        } else {
            continue;
        }
        r.key = keyOf(r.nped, r.parcela);
        out << r;
    }
    return out;
}

ReturnOutcome ApplyCollectionReturn(core::AppContext& ctx, const QString& path, const QString& conta) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        throw core::UserMessageError(QStringLiteral("Não foi possível ler o arquivo de retorno %1: %2").arg(path, in.errorString()));
    const QStringList lines = ReturnFileLines(in.readAll());
    const QList<ReturnLine> details = ParseReturnLines(lines);

    db::Query acc(ctx.db(), QStringLiteral("SELECT numbco FROM conta WHERE codigo = :c"));
    acc.bind(QStringLiteral(":c"), conta).exec();
    if (!acc.next()) throw core::UserMessageError(QStringLiteral("Conta %1 não cadastrada.").arg(conta));
    const QString numbco = acc.str(QStringLiteral("numbco"));

    // Only the base name: a path in the file box never places the message file elsewhere.
    QString name = path.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1).toUpper();
    ReturnOutcome res;
    res.messageFile = ctx.session().Dirdados.trimmed() + QStringLiteral("MSG_") + name;
    QSaveFile msg(res.messageFile);
    if (!msg.open(QIODevice::WriteOnly))
        throw core::UserMessageError(QStringLiteral("Ocorreu um erro na criação do arquivo de mensagens"));

    db::Transaction tx(ctx.db());
    db::Query find(ctx.db(), QStringLiteral("SELECT nreg, compl, baixa, cliforn FROM movfin WHERE nped = :n ORDER BY nreg"));
    db::Query settle(ctx.db(), QStringLiteral(
        "UPDATE movfin SET vlpgto = :v, baixa = 'S', dtbaixa = :cd, pgcobranca = 1, dtpgto = :next, dtbanco = :next2, "
        "conta = :conta, banco = :banco, ret = 0 WHERE nreg = :nreg"));
    db::Query accept(ctx.db(), QStringLiteral("UPDATE movfin SET cobranca = 1 WHERE nreg = :nreg"));
    db::Query cash(ctx.db(), QStringLiteral(
        "INSERT INTO caixa (nped, dc, data, dtvencto, fpg, descricao, ndocto, valor, cliforn, caixa, filial) "
        "VALUES (0, :dc, :d, :dv, 'BR', :descr, :ndocto, :valor, :cf, :cx, :filial)"));
    auto post = [&](const char* dc, const ReturnLine& r, const QString& descr, const Money& value, const QString& cliforn) {
        cash.bind(QStringLiteral(":dc"), QString::fromLatin1(dc)).bind(QStringLiteral(":d"), r.credited)
            .bind(QStringLiteral(":dv"), r.credited).bind(QStringLiteral(":descr"), (descr + r.key).left(70))
            .bind(QStringLiteral(":ndocto"), r.key).bind(QStringLiteral(":valor"), QVariant::fromValue(value))
            .bind(QStringLiteral(":cf"), cliforn).bind(QStringLiteral(":cx"), ctx.session().vNCaixa)
            .bind(QStringLiteral(":filial"), ctx.session().vFilial).exec();
    };
    for (const ReturnLine& r : details) {
        find.bind(QStringLiteral(":n"), r.nped).exec();
        int nreg = 0, found = 0;
        QString baixa, cliforn;
        while (find.next()) {
            const QString parc = find.str(QStringLiteral("compl")).trimmed();
            bool ok = false;
            const int c = parc.toInt(&ok);
            if (parc != QLatin1String("0") && !(ok && c == r.parcela)) continue;
            ++found;
            nreg = find.toInt(QStringLiteral("nreg"));
            baixa = find.str(QStringLiteral("baixa"));
            cliforn = find.str(QStringLiteral("cliforn"));
        }
        if (found != 1) {
            res.messages << r.key + QStringLiteral(" - Título não encontrado");
            continue;
        }
        if (r.kind == '2') {
            if (baixa != QLatin1String("N")) {
                res.messages << r.key + QStringLiteral(" - Operação não prevista (Verificar): ") + r.extra;
                continue;
            }
            const QDate next = r.credited.addDays(1);
            settle.bind(QStringLiteral(":v"), QVariant::fromValue(r.amount + r.interest)).bind(QStringLiteral(":cd"), r.credited)
                .bind(QStringLiteral(":next"), next).bind(QStringLiteral(":next2"), next).bind(QStringLiteral(":conta"), conta)
                .bind(QStringLiteral(":banco"), numbco).bind(QStringLiteral(":nreg"), nreg).exec();
            if (r.interest > Money()) post("D", r, QStringLiteral("Juros/Multa Cobrança Bol "), r.interest, cliforn);
            post("C", r, QStringLiteral("Rec Cobrança Bol "), r.amount + r.interest, cliforn);
            ++res.settled;
        } else if (r.status == QLatin1Char('4')) {
            accept.bind(QStringLiteral(":nreg"), nreg).exec();
            ++res.accepted;
        }
    }
    QString text = QStringLiteral("MENSAGENS DO ARQUIVO DE RETORNO DE COBRANÇA") + name + QStringLiteral("\r\n\r\n");
    for (const QString& m : res.messages) text += m + QStringLiteral("\r\n");
    msg.write(boletos::ParaWindows1252(text));
    if (!msg.commit()) throw core::UserMessageError(QStringLiteral("Ocorreu um erro na criação do arquivo de mensagens"));
    tx.commit();
    return res;
}

}  // namespace zc::finance
