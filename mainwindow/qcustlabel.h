#pragma once
// One icon of the area views: a state picture with a caption under it.

#include <QLabel>
#include <QPixmap>
#include <QString>

class QCustLabel : public QLabel
{
    Q_OBJECT
public:
    explicit QCustLabel(QWidget *parent = nullptr);

    void setIcon(const QPixmap &picture);
    void fitHeightToText();

    // Picture and caption style for a state; unchanged ones are left alone, so a relay of many
    // unchanged states costs little.
    void setLook(const QString &picturePath, const QString &style);

    // Where a double click on an icon leads: Globa's selection is set as for opening it.
    enum class Opened { Nothing, Device, Area };
    static Opened openItem(const QString &type, int id);

    static QString areaPicture(int state);
    static QString devicePicture(int state);
    static QString styleFor(bool alarm);

    QString text;
    QString name;
    QString ip;
    QString type;
    int id = 0;
    QPixmap icon;

public slots:
    void changeDisplayMode();
    void refreshIcon(QString type, int id, int state);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_picturePath;
};
