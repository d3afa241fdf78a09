/*
 * Records a note issued outside this program against a group of orders already chosen. The user
 * picks an XML file, which is parsed and shown. Gravar then checks the recipient, the total, that
 * no such note exists in nfiscal and that its CFOP suits the order's operation. It then copies the
 * file into the note folder for its emission date under the key's name and accepts, leaving that
 * path in XML. numero, serie and dtEmissao read the parsed note and give 0 or empty before one is
 * loaded.
 */
#include "invoicing/forms/FrmGravaNFePos.h"

#include "core/AppContext.h"
#include "core/widgets/Messages.h"
#include "fiscal/xml/FiscalCodes.h"
#include "fiscal/xml/NFe.h"
#include "invoicing/FrmNFE.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>

#include <stdexcept>

namespace zc::invoicing {

namespace {

const QString kCaptionGravaNFe = QStringLiteral("Atenção !!!");

// Keeps only digits, so "12.345.678/0001-90" becomes "12345678000190" and formatted documents
// compare equal.
QString soDigitos(const QString& s) {
    QString out;
    for (QChar c : s)
        if (c.isDigit()) out += c;
    return out;
}

}  // namespace

// BtnOK and content() come from TFrmPerg. Gravar runs the validation before anything is copied.
TFrmGravaNFePos::TFrmGravaNFePos(core::AppContext& ctx, TFrmNFE& nfe, Pedidos pedidos, QWidget* parent)
    : core::TFrmPerg(ctx, parent), m_nfe(nfe), m_pedidos(std::move(pedidos)) {
    setObjectName(QStringLiteral("FrmGravaNFePos"));
    setWindowTitle(QStringLiteral("Nota Fiscal Eletrônica Posterior"));
    auto* form = new QFormLayout(content());
    auto* titulo = new QLabel(QStringLiteral("Gravação de NFe emitida"), content());
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    form->addRow(titulo);
    ArqXML = new QLineEdit(content());
    ArqXML->setReadOnly(true);
    BtnArqXML = new QToolButton(content());
    BtnArqXML->setText(QStringLiteral("..."));
    BtnArqXML->setToolTip(QStringLiteral("Selecione o arquivo XML"));
    auto* arq = new QHBoxLayout;
    arq->addWidget(ArqXML, 1);
    arq->addWidget(BtnArqXML);
    form->addRow(QStringLiteral("Arquivo XML"), arq);
    auto label = [&](const char* name, const QString& caption) {
        auto* l = new QLabel(content());
        l->setObjectName(QString::fromLatin1(name));
        form->addRow(caption, l);
        return l;
    };
    NatOp = label("NatOp", QStringLiteral("Natureza da Operação"));
    Numero = label("Numero", QStringLiteral("Número"));
    Serie = label("Serie", QStringLiteral("Série"));
    DtEmissao = label("DtEmissao", QStringLiteral("Emissão"));
    Destinatario = label("Destinatario", QStringLiteral("Destinatário"));
    ValorNF = label("ValorNF", QStringLiteral("Valor da NF"));
    BtnOK->setText(QStringLiteral("Gravar"));
    connect(BtnArqXML, &QToolButton::clicked, this, [this] { BtnArqXMLClick(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
}

TFrmGravaNFePos::~TFrmGravaNFePos() = default;

int TFrmGravaNFePos::numero() const { return m_nota ? m_nota->Ide.nNF : 0; }
QString TFrmGravaNFePos::serie() const { return m_nota ? QString::number(m_nota->Ide.serie) : QString(); }
QDate TFrmGravaNFePos::dtEmissao() const { return m_nota ? m_nota->Ide.dEmi.date() : QDate(); }

void TFrmGravaNFePos::falha(const QString& texto) { core::showMessage(this, core::MsgIcon::Critical, kCaptionGravaNFe, texto); }

void TFrmGravaNFePos::BtnArqXMLClick() {
    // The note folder for the current date is where the file dialog starts.
    m_nfe.DefineCaminho(QDateTime::currentDateTime());
    QFileDialog dlg(this, QStringLiteral("Selecione o arquivo XML"), m_nfe.caminhoXML,
                    QStringLiteral("Arquivos XML (*.XML *.xml);;Todos os Arquivos (*)"));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setDefaultSuffix(QStringLiteral("XML"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    const QString file = dlg.selectedFiles().front();
    // The previous selection is cleared before parsing, so a failed load leaves nothing to record.
    m_nota.reset();
    vChaveNFe.clear();
    for (QLabel* l : {NatOp, Numero, Serie, DtEmissao, Destinatario, ValorNF}) l->clear();
    ArqXML->clear();
    auto nota = std::make_unique<fiscal::xml::TNFe>();
    QFile f(file);
    try {
        // A read failure is thrown so that it gets the same "invalid file" message as a parse
        // error.
        if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("unreadable");
        nota->SetXMLString(QString::fromUtf8(f.readAll()));
    } catch (const std::exception&) {
        core::showMessage(this, core::MsgIcon::Warning, kCaptionGravaNFe, QStringLiteral("Arquivo XML Inválido"));
        return;
    }
    vChaveNFe = nota->procNFe.chNFe.trimmed();
    // The key is taken from the protocol first. Otherwise it is the 44 characters after the
    // three-character prefix of infNFe's ID, unless the note was issued by the taxpayer's own
    // application; then it stays empty and ValidaOperacao refuses the file.
    if (vChaveNFe.isEmpty() && nota->Ide.procEmi != fiscal::xml::peAplicativoContribuinte) vChaveNFe = nota->infNFe.ID.mid(3, 44);
    NatOp->setText(nota->Ide.natOp);
    Numero->setText(QString::number(nota->Ide.nNF));
    Serie->setText(QString::number(nota->Ide.serie));
    DtEmissao->setText(nota->Ide.dEmi.date().toString(QStringLiteral("dd/MM/yy")));
    Destinatario->setText(nota->Dest.xNome);
    // Brazilian format, so 1234.5 shows as "1.234,50".
    ValorNF->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(nota->Total.ICMSTot.vNF.toDouble(), 'f', 2));
    // Only the display is upper-cased; m_arquivo keeps the real path for the copy.
    ArqXML->setText(QDir::toNativeSeparators(file).toUpper());
    m_arquivo = file;
    m_nota = std::move(nota);
}

bool TFrmGravaNFePos::ValidaOperacao() {
    if (!m_nota || vChaveNFe.isEmpty()) {
        falha(QStringLiteral("XML sem chave de autorização"));
        return false;
    }
    const fiscal::xml::TNFe& n = *m_nota;
    // For a foreign recipient (UF "EX") the document comparison is skipped.
    if (n.Dest.EnderDest.UF.trimmed() != QLatin1String("EX") && soDigitos(n.Dest.CNPJCPF) != soDigitos(m_pedidos.cgc)) {
        falha(QStringLiteral("Destinatário da NFe diferente do Pedido"));
        return false;
    }
    // The note must carry the orders' value to the cent.
    if (n.Total.ICMSTot.vNF.rounded(2) != m_pedidos.vValor.rounded(2)) {
        falha(QStringLiteral("Valor da NFe diferente do Pedido"));
        return false;
    }
    db::Connection& db = m_ctx.db();
    // A duplicate is the same party, number, series, type "NE", direction and branch.
    if (db.exists(QStringLiteral("SELECT 1 FROM nfiscal WHERE cliforn = :cliforn AND nf = :numero AND tpnf = :tpnf AND es = :es AND filial = :filial "
                                 "AND serie = :serie"),
                  {{QStringLiteral(":cliforn"), m_pedidos.cliforn}, {QStringLiteral(":numero"), n.Ide.nNF}, {QStringLiteral(":tpnf"), QStringLiteral("NE")},
                   {QStringLiteral(":es"), vES}, {QStringLiteral(":filial"), m_pedidos.vFilial}, {QStringLiteral(":serie"), QString::number(n.Ide.serie)}})) {
        falha(QStringLiteral("NFe já cadastrada!"));
        return false;
    }
    QString estado, stestado;
    {
        // The operation's two reference CFOPs. If no row is found both stay empty, and the group
        // test below cannot match.
        db::Query q(db, QStringLiteral("SELECT estado, stestado FROM tpop WHERE codigo = :c"));
        q.bind(QStringLiteral(":c"), m_pedidos.vOP).exec();
        if (q.next()) {
            estado = q.str(QStringLiteral("estado")).trimmed();
            stestado = q.str(QStringLiteral("stestado")).trimmed();
        }
    }
    // Only the first item's CFOP is judged. Codes ending in 929 or 115 are treated as 102 with the
    // same first digit, so "5929" becomes "5102".
    QString cfop = n.Det.Count() > 0 ? n.Det[0].Prod.CFOP.trimmed() : QString();
    if (cfop.mid(1, 3) == QLatin1String("929") || cfop.mid(1, 3) == QLatin1String("115")) cfop = cfop.left(1) + QStringLiteral("102");
    const QString grupo = cfop.mid(1, 2);
    // Digits two and three are compared: "5102" has group "10", which matches an operation CFOP of
    // "6108".
    if (grupo.size() == 2 && (grupo == estado.mid(1, 2) || grupo == stestado.mid(1, 2))) return true;
    // A CFOP ending in 118 is accepted whatever the operation.
    if (cfop.mid(1, 3) == QLatin1String("118")) return true;
    const QString operacoes = QStringLiteral("Operação NFe : ") + n.Ide.natOp + QStringLiteral("\r") + QStringLiteral("Operação do Pedido: ") + m_pedidos.natureza;
    // A CFOP ending in 949 is left to the user, with No preselected.
    if (cfop.mid(1, 3) == QLatin1String("949"))
    {
        core::MsgButtons b;
        b.preselected = core::MsgButton::No;
        return core::ask(this, kCaptionGravaNFe, operacoes + QStringLiteral("\r") + QStringLiteral("Foi utilizado CFOP Remessa/Outros. Continuar?"), b) ==
               core::MsgButton::Yes;
    }
    falha(operacoes);
    return false;
}

void TFrmGravaNFePos::BtnOKClick() {
    if (!ValidaOperacao()) return;
    m_nfe.DefineCaminho(m_nota->Ide.dEmi);
    const QString destino = QDir(m_nfe.caminhoXML).filePath(vChaveNFe + QStringLiteral("-nfe.xml"));
    // An existing destination is removed first, because QFile::copy does not overwrite. Picking
    // the file already in place skips the copy.
    if (QFileInfo(destino).absoluteFilePath() != QFileInfo(m_arquivo).absoluteFilePath()) {
        QFile::remove(destino);
        if (!QFile::copy(m_arquivo, destino)) {
            falha(QStringLiteral("Não foi possível copiar o arquivo XML para ") + QDir::toNativeSeparators(destino));
            return;
        }
    }
    // The caller reads XML, the copied file's path, after the dialog is accepted.
    XML = destino;
    accept();
}

}  // namespace zc::invoicing
