#pragma once

#include "core/JsonConvert.h"
#include "device/Log.h"
#include "device/TextBound.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>

// The one JSON-to-model mapping of the app. A model is a plain struct that
// declares, once, which of its members take which server key:
//
//   struct VornFirstViewModel {
//       std::optional<VornFirstViewInfoModel> infoModel;
//       QString repair_count;
//       static const JsonModel::Schema<VornFirstViewModel> &schema()
//       {
//           static const auto s = JsonModel::Schema<VornFirstViewModel>{
//               JSON_FIELD(VornFirstViewModel, infoModel),
//               JSON_FIELD(VornFirstViewModel, repair_count),
//           }.keyRenames({{"infoModel", "minfo"}});
//           return s;
//       }
//   };
//   auto model = JsonModel::fromJson<VornFirstViewModel>(answer);
//
// Each field reads the server key of its own name unless keyRenames maps it to
// another key or a dotted key path ("recordDetail.pointinfo"). The member's
// type says how the value is read, so list element classes need no separate
// table: a QList<Model> member maps each object of a JSON array as a Model (a
// missing element class is a compile error, not a silent empty list).
//   QString            text; numbers become decimal text ("3", "2.5")
//   int / double / bool numeric value of a number or numeric text
//   QStringList        array of texts/numbers
//   QJsonValue/Object/Array  taken as they are
//   Model, std::optional<Model>  a nested object
//   QList<Model>       an array of objects, element by element
//   Nullable<T>        as T, and isNull tells a JSON null from a missing key
// JSON null, a missing key or a value of the wrong kind leaves the member as
// it was (empty); keys without a member are ignored.
//
// Texts are cut as they are read (TextBound::cut), so that no screen lays
// out a hostile megabyte: a QString, each text of a QStringList and a
// QJsonValue holding a text, at TextBound::kShort for JSON_FIELD, at
// TextBound::kLong for JSON_LONG_TEXT (bodies, picture addresses), not at
// all for JSON_DATA (data that is never shown as text, such as a base64
// voice note: the answer's size limit bounds it).
namespace JsonModel {

// For screens that keep what they show when the server sends null but clear
// it when the key is missing.
template <class T>
struct Nullable
{
    T value{};
    bool isNull = false;
};

template <class M>
class Schema;

template <class T, class = void>
struct IsModel : std::false_type
{};
template <class T>
struct IsModel<T, std::void_t<decltype(T::schema())>> : std::true_type
{};

template <class M>
M fromJson(const QJsonObject &object);
template <class M>
QList<M> listFromJson(const QJsonArray &array);

namespace detail {
template <class T>
struct IsOptional : std::false_type
{};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type
{};
template <class T>
struct IsList : std::false_type
{};
template <class T>
struct IsList<QList<T>> : std::true_type
{};
template <class T>
struct IsNullable : std::false_type
{};
template <class T>
struct IsNullable<Nullable<T>> : std::true_type
{};

template <class T>
void assignPlain(T &target, const QJsonValue &value, qsizetype maxChars)
{
    if (value.isNull() || value.isUndefined())
        return;
    if constexpr (std::is_same_v<T, QString>) {
        const QString text = JsonConvert::toText(value);
        if (!text.isNull())
            target = TextBound::cut(text, maxChars);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (value.isBool() || value.isDouble() || value.isString())
            target = JsonConvert::toInt(value) != 0;
    } else if constexpr (std::is_integral_v<T>) {
        if (value.isDouble() || value.isString() || value.isBool())
            target = T(JsonConvert::toInt(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        if (value.isDouble())
            target = T(value.toDouble());
        else if (value.isString()) {
            bool ok = false;
            const double d = value.toString().trimmed().toDouble(&ok);
            if (ok)
                target = T(d);
        }
    } else if constexpr (std::is_same_v<T, QJsonValue>) {
        const QString text = value.isString() && maxChars >= 0 ? value.toString() : QString();
        target = maxChars >= 0 && text.size() > maxChars ? QJsonValue(TextBound::cut(text, maxChars)) : value;
    } else if constexpr (std::is_same_v<T, QJsonObject>) {
        if (value.isObject())
            target = value.toObject();
    } else if constexpr (std::is_same_v<T, QJsonArray>) {
        if (value.isArray())
            target = value.toArray();
    } else if constexpr (std::is_same_v<T, QStringList>) {
        if (value.isArray()) {
            QStringList list;
            for (const QJsonValue &v : value.toArray()) {
                const QString text = JsonConvert::toText(v);
                if (!text.isNull())
                    list.append(TextBound::cut(text, maxChars));
            }
            target = list;
        }
    } else if constexpr (IsOptional<T>::value) {
        using Inner = typename T::value_type;
        static_assert(IsModel<Inner>::value, "std::optional members must hold a model");
        if (value.isObject())
            target = fromJson<Inner>(value.toObject());
    } else if constexpr (IsList<T>::value) {
        using Element = typename T::value_type;
        static_assert(IsModel<Element>::value, "list members need a model element type (its element class)");
        if (value.isArray())
            target = listFromJson<Element>(value.toArray());
    } else {
        static_assert(IsModel<T>::value, "unsupported member type for JSON mapping");
        if (value.isObject())
            target = fromJson<T>(value.toObject());
    }
}

template <class T>
void assign(T &target, const QJsonValue &value, qsizetype maxChars)
{
    if constexpr (IsNullable<T>::value) {
        target.isNull = value.isNull();
        assignPlain(target.value, value, maxChars);
    } else {
        assignPlain(target, value, maxChars);
    }
}
}

template <class M>
struct Field
{
    QString name;
    std::function<void(M &, const QJsonValue &)> assign;
};

// For JSON_DATA: a text kept whole.
inline constexpr qsizetype kUnbounded = -1;

template <class M, class T>
Field<M> field(const char *name, T M::*member, qsizetype maxChars = TextBound::kShort)
{
    return Field<M>{QString::fromLatin1(name), [member, maxChars](M &model, const QJsonValue &value) {
                        detail::assign(model.*member, value, maxChars);
                    }};
}

template <class M>
class Schema
{
public:
    Schema(std::initializer_list<Field<M>> fields) : m_fields(fields) {}

    // field name -> server key or dotted key path
    Schema keyRenames(std::initializer_list<std::pair<const char *, const char *>> renames) const
    {
        Schema copy = *this;
        for (const auto &[fieldName, key] : renames)
            copy.m_renames.insert(QString::fromLatin1(fieldName), QString::fromLatin1(key));
        return copy;
    }

    void fill(M &model, const QJsonObject &object) const
    {
        for (const Field<M> &f : m_fields) {
            const auto rename = m_renames.constFind(f.name);
            const QJsonValue value = rename == m_renames.constEnd() ? object.value(f.name)
                                                                    : JsonConvert::valueAtPath(object, rename.value());
            f.assign(model, value);
        }
    }

    QString serverKey(const QString &fieldName) const { return m_renames.value(fieldName, fieldName); }

private:
    QList<Field<M>> m_fields;
    QHash<QString, QString> m_renames;
};

template <class M>
M fromJson(const QJsonObject &object)
{
    M model{};
    M::schema().fill(model, object);
    return model;
}

// Objects of the array become models; other elements are skipped, and so
// is a model that says it has no usable id (`bool hasUsableId() const`: an
// item the app acts on by its id), with a log line. At most
// JsonConvert::kMaxRows elements are read.
template <class M>
QList<M> listFromJson(const QJsonArray &array)
{
    const qsizetype taken = JsonConvert::rowsToTake(array.size(), QStringLiteral("answer list"));
    QList<M> list;
    list.reserve(taken);
    for (qsizetype i = 0; i < taken; ++i) {
        const QJsonValue v = array.at(i);
        if (!v.isObject())
            continue;
        M model = fromJson<M>(v.toObject());
        if constexpr (requires(const M &m) { m.hasUsableId(); }) {
            if (!model.hasUsableId()) {
                Log::line(QStringLiteral("answer item %1 without a usable id dropped").arg(i));
                continue;
            }
        }
        list.append(std::move(model));
    }
    return list;
}

}

#define JSON_FIELD(Model, member) ::JsonModel::field(#member, &Model::member)
#define JSON_LONG_TEXT(Model, member) ::JsonModel::field(#member, &Model::member, ::TextBound::kLong)
#define JSON_DATA(Model, member) ::JsonModel::field(#member, &Model::member, ::JsonModel::kUnbounded)
