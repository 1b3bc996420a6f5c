/*
 * Keeps the general page's state apart from its controls. optionBoxes ties each check box id to
 * one option bit; the model copies those bits, the default-key choice and the hot key out of a
 * ZynOption when built, the page edits that copy through setChecked and the setters, and apply
 * writes the copy back into the options.
 */
#include "ui/options/general_options_model.h"

#include "ui/options/option_control_ids.h"

const std::vector<OptionBox> &optionBoxes() {
    static const std::vector<OptionBox> boxes = {
        {1067, "总在最前面", OPT_ALWAYS_ON_TOP, 0, true},
        {1069, "Windows任务条风格", OPT_TASKBAR_STYLE, 0, true},
        {1073, "好友上站通知", OPT_ONLINE_NOTIFY, 0, true},
        {1075, "自动检测网络状态", OPT_AUTO_DETECT_NET, 0, false},
        {1076, "以彩色方式显示URL", OPT_COLOR_URL, 0, false},
        {1328, "在任务栏显示图标", OPT_TRAY_ICON, 0, true},
        {1071, "只显示在线用户", OPT_ONLINE_ONLY, 1, true},
        {1070, "自动弹出信息", OPT_POPUP_MSG, 1, true},
        {1146, "拒绝陌生人消息", OPT_REFUSE_STRANGERS, 1, true},
        {1147, "以隐身方式登录", OPT_LOGIN_INVISIBLE, 1, true},
        {IDC_OPT_USE_HOTKEY, "使用热键", OPT_USE_HOTKEY, 2, true},
    };
    return boxes;
}

GeneralOptionsModel::GeneralOptionsModel(const ZynOption &options)
    : radio_((options.flags & OPT_DEFAULT_HOTKEY) ? 0 : 1), hotKey_(options.hotKey) {
    for (const OptionBox &box : optionBoxes()) checked_[box.id] = (options.flags & box.bit) != 0;
}

// An id that is not in the table reads as unchecked.
bool GeneralOptionsModel::checked(int id) const {
    auto it = checked_.find(id);
    return it != checked_.end() && it->second;
}

void GeneralOptionsModel::setChecked(int id, bool on) {
    // The disabled boxes keep the bits they came with.
    for (const OptionBox &box : optionBoxes()) {
        if (box.id == id && box.enabled) checked_[id] = on;
    }
}

// Bits outside the table are left as they were: a flags word holding OPT_AUTO_REPLY keeps it
// whatever the boxes say.
void GeneralOptionsModel::apply(ZynOption &options) const {
    for (const OptionBox &box : optionBoxes()) {
        if (checked(box.id)) {
            options.flags |= box.bit;
        } else {
            options.flags &= ~box.bit;
        }
    }
    if (radio_ == 0) {
        options.flags |= OPT_DEFAULT_HOTKEY;
    } else {
        options.flags &= ~OPT_DEFAULT_HOTKEY;
    }
    options.hotKey = hotKey_;
}
