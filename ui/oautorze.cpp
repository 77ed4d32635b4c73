#include "oautorze.h"

TOAutorzeFrm* OAutorzeFrm = nullptr;

TOAutorzeFrm::TOAutorzeFrm(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("O programie"));
}
