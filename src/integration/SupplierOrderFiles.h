#pragma once
// The order files of a purchase order mailed to a supplier: the system's own layout ("Pedido WZ"), a
// fixed-width and a semicolon layout ("Texto Fixo", "Texto CSV") and three publishers' layouts
// ("Loyola", "Pearson", "Oxford"). Lines are Windows-1252 text ended by CR LF; fixed-width fields are
// filled with blanks on the right (texts) or zeros on the left (numbers).

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace zc::core { class AppContext; }

namespace zc::integration {

enum class SupplierOrderLayout { Html = 0, PedidoWZ, TextoFixo, TextoCSV, Loyola, Pearson, Oxford };

// The entries of the layout choice, in the order of SupplierOrderLayout.
QStringList SupplierOrderLayoutNames();

struct SupplierOrderItem {
    int nped = 0;
    QString isbn, titulo;
    int qtde = 0;
};

struct SupplierOrderHeader {
    QString taxId;                       // digits of the company's CNPJ
    QString razSocial, contato, telRes, companyEmail;
    QString userEmail, userName, userPhone;   // the user's e-mail signature
    QString usuario;                     // login name
    QString filial;                      // branch code
    QStringList remarks;                 // the message's remarks lines
    QDate today;
    int vNPed = 0;                       // the order number given by the caller
    QString baseObs;                     // installation flags
};

// The company, user and installation data of the header, read for the logged-in user and branch.
SupplierOrderHeader ReadSupplierOrderHeader(core::AppContext& ctx);

// The lines of the file of a layout (not Html).
QStringList SupplierOrderLines(SupplierOrderLayout layout, const SupplierOrderHeader& h, const QList<SupplierOrderItem>& items);
// The file name of a layout (without folder).
QString SupplierOrderFileName(SupplierOrderLayout layout, const SupplierOrderHeader& h, const QList<SupplierOrderItem>& items);
// Writes the file into the folder (created when missing) and returns its path; throws
// std::runtime_error with a message for the user when it cannot. Nothing is left half written.
QString WriteSupplierOrderFile(core::AppContext& ctx, SupplierOrderLayout layout, const SupplierOrderHeader& h,
                               const QList<SupplierOrderItem>& items);

}  // namespace zc::integration
