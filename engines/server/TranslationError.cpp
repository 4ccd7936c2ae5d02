/*
 * Turns a failure kind into the Chinese phrase shown to the user, with the detail, if there is
 * one, in full-width brackets after it.
 */
#include "TranslationError.h"

std::string TranslationError::reason() const
{
    // Stands for Kind::None too. The switch has no default, so a kind added without a case also
    // ends up here.
    const char* words = "未知错误";
    switch (kind) {
    case Kind::Configuration:
        words = "设置有误";
        break;
    case Kind::Connection:
        words = "无法连接服务器";
        break;
    case Kind::Timeout:
        words = "服务器在限定时间内没有回答";
        break;
    case Kind::HttpStatus:
        words = "服务器返回错误";
        break;
    case Kind::BadAnswer:
        words = "无法识别服务器的回答";
        break;
    case Kind::CutOff:
        words = "回答被截断";
        break;
    case Kind::EmptyAnswer:
        words = "服务器返回了空译文";
        break;
    case Kind::GlossaryMissed:
        words = "译文没有使用用户词";
        break;
    case Kind::TooLong:
        words = "译文过长";
        break;
    case Kind::None:
        break;
    }
    return detail.empty() ? std::string(words) : std::string(words) + "（" + detail + "）";
}
