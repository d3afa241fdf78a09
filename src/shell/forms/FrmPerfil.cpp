/*
 * E-mail profile dialog for the logged-in user, built on the question-form base, which supplies
 * the OK and Cancel buttons and the content area. The constructor lays out the personal fields and
 * an SMTP group, then fills them from UserProfile::load. BtnOKClick gathers every field into a
 * UserProfileData and hands it to UserProfile::save. It closes on success; otherwise it shows the
 * returned message and focuses the field the result names.
 */
#include "shell/forms/FrmPerfil.h"

#include "core/AppContext.h"
#include "core/widgets/Messages.h"
#include "shell/UserProfile.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zc::shell {

namespace {

// Builds a named line edit with a tooltip and a length limit, the setup every text field on the
// page needs.
QLineEdit* perfilEdit(QWidget* parent, const char* name, const QString& hint, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setToolTip(hint);
    e->setMaxLength(maxLength);
    return e;
}

}  // namespace

TFrmPerfil::TFrmPerfil(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmPerfil"));
    setWindowTitle(QStringLiteral("Email do Usuário"));
    setMinimumWidth(604);
    auto* lay = new QVBoxLayout(content());
    // The label shows the session user the profile belongs to.
    LblProcesso = new QLabel(QStringLiteral("Usuário: ") + ctx.session().vUsuario, content());
    LblProcesso->setObjectName(QStringLiteral("LblProcesso"));
    QFont f = LblProcesso->font();
    f.setBold(true);
    LblProcesso->setFont(f);
    lay->addWidget(LblProcesso);
    auto* pages = new QTabWidget(content());
    auto* page = new QWidget(pages);
    pages->addTab(page, QStringLiteral("Email"));
    lay->addWidget(pages);
    auto* form = new QFormLayout(page);
    DBEmail = perfilEdit(page, "DBEmail", QStringLiteral("Digite o e-mail"), 50);
    // textEdited fires only for user typing, so the setText call here does not re-enter the
    // handler. The cursor is put back because setText moves it to the end.
    connect(DBEmail, &QLineEdit::textEdited, this, [this](const QString& t) {
        // The address is kept in lower case.
        if (t == t.toLower()) return;
        const int pos = DBEmail->cursorPosition();
        DBEmail->setText(t.toLower());
        DBEmail->setCursorPosition(pos);
    });
    DBNOME_EMAIL = perfilEdit(page, "DBNOME_EMAIL", QStringLiteral("Digite o nome"), 60);
    DBCARGO_EMAIL = perfilEdit(page, "DBCARGO_EMAIL", QStringLiteral("Digite o cargo/departamento"), 60);
    DBTEL_EMAIL = perfilEdit(page, "DBTEL_EMAIL", QStringLiteral("Digite o telefone do usuário"), 20);
    form->addRow(QStringLiteral("E-mail:"), DBEmail);
    form->addRow(QStringLiteral("Nome:"), DBNOME_EMAIL);
    form->addRow(QStringLiteral("Cargo:"), DBCARGO_EMAIL);
    form->addRow(QStringLiteral("Tel:"), DBTEL_EMAIL);

    auto* grupo = new QGroupBox(QStringLiteral("Configuração para envio de email"), page);
    auto* g = new QFormLayout(grupo);
    DBSmtp = perfilEdit(grupo, "DBSmtp", QStringLiteral("Servidor de E-mail SMTP"), 50);
    DBPortaSMTP = new QSpinBox(grupo);
    DBPortaSMTP->setObjectName(QStringLiteral("DBPortaSMTP"));
    DBPortaSMTP->setRange(0, 65535);
    // Port 0 is the minimum, and the special text shows it as a blank box instead of a zero.
    DBPortaSMTP->setSpecialValueText(QStringLiteral(" "));
    DBSSL = new QCheckBox(QStringLiteral("Usar SSL/TLS"), grupo);
    DBSSL->setObjectName(QStringLiteral("DBSSL"));
    DBSSL->setToolTip(QStringLiteral("Utilizar protocolo de segurança SSL?"));
    DBUserid = perfilEdit(grupo, "DBUserid", QStringLiteral("Digite o login do usuário"), 50);
    DBSenha = perfilEdit(grupo, "DBSenha", QStringLiteral("Digite a senha"), 80);
    DBSenha->setEchoMode(QLineEdit::Password);
    BtnVerSenha = new QToolButton(grupo);
    BtnVerSenha->setObjectName(QStringLiteral("BtnVerSenha"));
    BtnVerSenha->setText(QStringLiteral("..."));
    BtnVerSenha->setToolTip(QStringLiteral("Mostrar/Esconder senha"));
    auto* senhaRow = new QHBoxLayout;
    senhaRow->addWidget(DBSenha);
    senhaRow->addWidget(BtnVerSenha);
    g->addRow(QStringLiteral("Servidor SMTP"), DBSmtp);
    g->addRow(QStringLiteral("Porta SMTP"), DBPortaSMTP);
    g->addRow(QString(), DBSSL);
    g->addRow(QStringLiteral("Usuário"), DBUserid);
    g->addRow(QStringLiteral("Senha"), senhaRow);
    form->addRow(grupo);

    BtnOK->setText(QStringLiteral("&OK"));
    BtnOK->setToolTip(QStringLiteral("Gravar"));
    BtnCancelar->setText(QStringLiteral("&Cancelar"));
    BtnCancelar->setToolTip(QStringLiteral("Cancelar"));

    // Every field except the password box is filled from the stored profile; a stored password
    // only changes the placeholder.
    const UserProfileData d = UserProfile(ctx).load();
    DBEmail->setText(d.email);
    DBNOME_EMAIL->setText(d.nomeEmail);
    DBCARGO_EMAIL->setText(d.cargoEmail);
    DBTEL_EMAIL->setText(d.telEmail);
    DBSmtp->setText(d.servSmtp);
    DBPortaSMTP->setValue(d.portaSmtp);
    DBSSL->setChecked(d.ssl);
    DBUserid->setText(d.userId);
    if (d.hasSenhaEmail) DBSenha->setPlaceholderText(QStringLiteral("(senha gravada; digite para trocar)"));

    connect(BtnVerSenha, &QToolButton::clicked, this, [this] { BtnVerSenhaClick(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
}

void TFrmPerfil::BtnVerSenhaClick() {
    // Toggles between masked and plain echo on each click.
    DBSenha->setEchoMode(DBSenha->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
}

void TFrmPerfil::BtnOKClick() {
    UserProfileData d;
    d.email = DBEmail->text();
    d.nomeEmail = DBNOME_EMAIL->text();
    d.cargoEmail = DBCARGO_EMAIL->text();
    d.telEmail = DBTEL_EMAIL->text();
    d.servSmtp = DBSmtp->text();
    d.portaSmtp = DBPortaSMTP->value();
    d.ssl = DBSSL->isChecked();
    d.userId = DBUserid->text();
    // The password box is sent as it stands, empty when nothing was typed.
    d.senhaEmail = DBSenha->text();
    const UserProfile::Result r = UserProfile(m_ctx).save(d);
    if (r.ok) {
        accept();
        return;
    }
    // On failure the dialog stays open so the user can correct the input.
    core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), r.message);
    // Maps the field names that save may report to their editors. SSL and the password are absent,
    // and an unknown or empty name gives a null pointer, which leaves focus where it was.
    const QHash<QString, QWidget*> fields{{QStringLiteral("email"), DBEmail},         {QStringLiteral("nome_email"), DBNOME_EMAIL},
                                          {QStringLiteral("cargo_email"), DBCARGO_EMAIL}, {QStringLiteral("tel_email"), DBTEL_EMAIL},
                                          {QStringLiteral("servsmtp"), DBSmtp},       {QStringLiteral("portasmtp"), DBPortaSMTP},
                                          {QStringLiteral("userid"), DBUserid}};
    if (QWidget* w = fields.value(r.field)) w->setFocus();
}

}  // namespace zc::shell
