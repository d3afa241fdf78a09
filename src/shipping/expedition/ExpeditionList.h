#pragma once
// The expedition: the order list of the screen (orders and invoices chosen by date, number, party and
// carrier), and the expedition list built from its marked orders, one row per label or per order,
// from which labels, courier spreadsheets and hand-over reports are made.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace zc::db { class Connection; }

namespace zc::shipping {

// The "Tipo" choices of the screen.
enum class TipoParte { Cliente = 0, Fornec = 1, Filial = 2, Escola = 3 };
QString TipoLetra(TipoParte t);

enum class OrdemLista { Data = 0, Nome = 1, Cep = 2, NFiscal = 3 };

struct FiltroExped {
    QString pedido;   // an order number finds it whatever the other criteria
    QString nf;       // an invoice number, likewise (used when it is a whole number)
    QDate inicio;
    TipoParte tipo = TipoParte::Cliente;
    QString parte;    // party code (the school's code for Escola)
    QString transp;   // carrier code; empty: every carrier
    QString filial;
    OrdemLista ordem = OrdemLista::Data;
};

// One order of the list: its columns by lower-case name, the mark and the volumes (never below 1).
struct PedidoExped {
    QVariantMap v;
    bool marcado = false;
    int nped() const { return v.value(QStringLiteral("nped")).toInt(); }
    int qtcompl() const { return v.value(QStringLiteral("qtcompl")).toInt(); }
    QString str(const char* c) const { return v.value(QString::fromLatin1(c)).toString(); }
};

// Reads the orders of the criteria; an order whose volumes are 0 (or none) is listed with 1.
QList<PedidoExped> FiltrarPedidos(db::Connection& db, const FiltroExped& f);

// A row of the expedition list; texts are cut to the widths of the work table.
struct LinhaMalaDir {
    QString CODIGO, NOME, ENDERECO, BAIRRO, CIDADE, ESTADO, CEP, CONTATO, TEL, NF;
    double VALOR = 0;
    QString CAIXA, ASSIN, PESO;
    int NPED = 0;
    QString CNPJ, RASTREAMENTO, PAIS, NUM, COMPL, EMAIL;
    int pedido = 0;  // the order's own number, whichever NPED shows
};

// The company of the branch, as the labels and spreadsheets print it.
struct Remetente {
    QString nome, endereco, num, complemento, cep, cidade, estado, cgc, telres, ltimbre1, ltimbre2, ltimbre3;
    QString linhaEndereco() const;  // address, number and complement joined by single blanks
    QString linhaCidade() const;    // CEP, city and state
};
Remetente LerRemetente(db::Connection& db, const QString& filial);

struct ContextoMalaDir {
    TipoParte tipo = TipoParte::Cliente;
    bool transpEscola = false;  // the carrier chosen on the screen is a school delivery
    Remetente empresa;
};

// Builds the expedition list of the marked orders for the model (label model, spreadsheet or report
// name). ultimaTransp, when given, receives the code of the last marked order that names a carrier.
QList<LinhaMalaDir> GeraMalaDir(db::Connection& db, const QList<PedidoExped>& pedidos, const QString& modelo,
                                const ContextoMalaDir& ctx, QString* ultimaTransp = nullptr);

// True for the names whose list has one row per order (spreadsheets and two of the reports).
bool UmaLinhaPorPedido(const QString& modelo);

// The open instalments of a party paid by slip or receipt: the first three ("PAGAR: " ...) and the rest.
std::pair<QString, QString> AchaCtRec(db::Connection& db, const QString& parte);

// "CEP  CIDADE  UF  PAIS" as the matrix and thermal labels print it.
QString LinhaCep(const LinhaMalaDir& r);

}  // namespace zc::shipping
