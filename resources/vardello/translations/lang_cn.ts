<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Version: </source>
        <translation>版本：</translation>
    </message>
</context>
<context>
    <name>AlarmDialog</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>
Event Description</source>
        <translation>
事件描述</translation>
    </message>
</context>
<context>
    <name>ControlForm</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Device Test</source>
        <translation>设备测试</translation>
    </message>
    <message>
        <source>UPS Self Test 10 Seconds</source>
        <translation>UPS 自检 10 秒</translation>
    </message>
    <message>
        <source>UPS Test To Low Battery Voltage</source>
        <translation>UPS 测试至电池低压</translation>
    </message>
    <message>
        <source>Cancel Test</source>
        <translation>取消测试</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Shutdown</source>
        <translation>关机</translation>
    </message>
    <message>
        <source>Shutdown UPS</source>
        <translation>关闭 UPS</translation>
    </message>
    <message>
        <source>Shutdown UPS For</source>
        <translation>关闭 UPS 时长</translation>
    </message>
    <message>
        <source>min</source>
        <translation>分钟</translation>
    </message>
    <message>
        <source>Wakeup UPS</source>
        <translation>唤醒 UPS</translation>
    </message>
    <message>
        <source>Restart UPS</source>
        <translation>重启 UPS</translation>
    </message>
</context>
<context>
    <name>DataLogDialog</name>
    <message>
        <source>Data Log</source>
        <translation>数据日志</translation>
    </message>
    <message>
        <source>Equipment Name:</source>
        <translation>设备名称：</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Date/Time</source>
        <translation>日期/时间</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>Input Voltage(V)</source>
        <translation>输入电压(V)</translation>
    </message>
    <message>
        <source>Input Frequency(Hz)</source>
        <translation>输入频率(Hz)</translation>
    </message>
    <message>
        <source>Output Voltage(V)</source>
        <translation>输出电压(V)</translation>
    </message>
    <message>
        <source>Output Frequency(Hz)</source>
        <translation>输出频率(Hz)</translation>
    </message>
    <message>
        <source>Load(%)</source>
        <translation>负载(%)</translation>
    </message>
    <message>
        <source>Bypass Voltage(V)</source>
        <translation>旁路电压(V)</translation>
    </message>
    <message>
        <source>Bypass Frequency(Hz)</source>
        <translation>旁路频率(Hz)</translation>
    </message>
    <message>
        <source>Battery Voltage(V)</source>
        <translation>电池电压(V)</translation>
    </message>
    <message>
        <source>Battery Current(A)</source>
        <translation>电池电流(A)</translation>
    </message>
    <message>
        <source>Battery State</source>
        <translation>电池状态</translation>
    </message>
    <message>
        <source>Battery Temp(</source>
        <translation>电池温度(</translation>
    </message>
    <message>
        <source>Battery Temp</source>
        <translation>电池温度</translation>
    </message>
    <message>
        <source>Environment</source>
        <translation>环境</translation>
    </message>
    <message>
        <source>batteryNormal</source>
        <translation>电池正常</translation>
    </message>
    <message>
        <source>batteryLow</source>
        <translation>电池低压</translation>
    </message>
    <message>
        <source>batteryDepleted</source>
        <translation>电池耗尽</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Please select a device</source>
        <translation>请选择设备</translation>
    </message>
    <message>
        <source>Empty data</source>
        <translation>没有数据</translation>
    </message>
    <message>
        <source>Search condition error</source>
        <translation>查询条件错误</translation>
    </message>
</context>
<context>
    <name>DeviceInfoDialog</name>
    <message>
        <source>Device Info</source>
        <translation>设备信息</translation>
    </message>
    <message>
        <source>IP:</source>
        <translation>IP：</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>MIB:</source>
        <translation>MIB：</translation>
    </message>
    <message>
        <source>Battery Number:</source>
        <translation>电池节数：</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>unit</source>
        <translation>台</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Please input ip!</source>
        <translation>请输入 IP！</translation>
    </message>
    <message>
        <source>IP pattern is invalid!</source>
        <translation>IP 地址格式无效！</translation>
    </message>
    <message>
        <source>Please input name</source>
        <translation>请输入名称</translation>
    </message>
    <message>
        <source>Name not accepted: %1</source>
        <translation>名称无效：%1</translation>
    </message>
</context>
<context>
    <name>DeviceManager</name>
    <message>
        <source>Device exist!</source>
        <translation>设备已存在！</translation>
    </message>
    <message>
        <source>Match max count</source>
        <translation>设备数量已达上限</translation>
    </message>
    <message>
        <source>Adding...</source>
        <translation>正在添加...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Adding Devices</source>
        <translation>添加设备</translation>
    </message>
    <message>
        <source>Added Devices: %1 successful, %2 existed</source>
        <translation>添加设备：成功 %1 台，已存在 %2 台</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Please Click Device First</source>
        <translation>请先选择设备</translation>
    </message>
    <message>
        <source>Are you sure to delete device[%1]</source>
        <translation>确定要删除设备[%1]吗？</translation>
    </message>
    <message>
        <source>Delete history data</source>
        <translation>删除历史数据</translation>
    </message>
    <message>
        <source>Delete event log</source>
        <translation>删除事件日志</translation>
    </message>
    <message>
        <source>The area no longer exists.</source>
        <translation>该区域已不存在。</translation>
    </message>
    <message>
        <source>The device could not be added.</source>
        <translation>无法添加设备。</translation>
    </message>
    <message>
        <source>The device could not be changed.</source>
        <translation>无法修改设备。</translation>
    </message>
    <message>
        <source>The device could not be moved.</source>
        <translation>无法移动设备。</translation>
    </message>
    <message>
        <source>The device&apos;s place could not be kept.</source>
        <translation>无法保存设备的位置。</translation>
    </message>
    <message>
        <source>The device could not be deleted.</source>
        <translation>无法删除设备。</translation>
    </message>
    <message>
        <source>%1 not added: %2</source>
        <translation>%1 台未添加：%2</translation>
    </message>
    <message>
        <source>the list holds the most devices it can</source>
        <translation>设备列表已达数量上限</translation>
    </message>
    <message>
        <source>the area no longer exists</source>
        <translation>该区域已不存在</translation>
    </message>
    <message>
        <source>the address was refused</source>
        <translation>该地址被拒绝</translation>
    </message>
</context>
<context>
    <name>DeviceStore</name>
    <message>
        <source>the device database was found damaged at start</source>
        <translation>设备数据库在启动时被发现已损坏</translation>
    </message>
    <message>
        <source>another program holds the device database</source>
        <translation>另一个程序正占用设备数据库</translation>
    </message>
    <message>
        <source>the device database cannot be written</source>
        <translation>设备数据库无法写入</translation>
    </message>
    <message>
        <source>the disk of the device database is full</source>
        <translation>设备数据库所在的磁盘已满</translation>
    </message>
    <message>
        <source>the device database refused the change</source>
        <translation>设备数据库拒绝了此次更改</translation>
    </message>
    <message>
        <source>another program is writing to the device database (its %1 is there)</source>
        <translation>另一个程序正在写入设备数据库（其 %1 文件存在）</translation>
    </message>
    <message>
        <source>the device database could not be kept as %1</source>
        <translation>无法将设备数据库保留为 %1</translation>
    </message>
    <message>
        <source>the new device database could not be put in place: %1</source>
        <translation>无法放置新的设备数据库：%1</translation>
    </message>
</context>
<context>
    <name>EmailSettingDialog</name>
    <message>
        <source>Email Setting</source>
        <translation>邮件设置</translation>
    </message>
    <message>
        <source>Email Enable</source>
        <translation>启用邮件</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>服务器</translation>
    </message>
    <message>
        <source>Sender Email Address:</source>
        <translation>发件人邮箱：</translation>
    </message>
    <message>
        <source>Email Authentification Required</source>
        <translation>服务器需要身份验证</translation>
    </message>
    <message>
        <source>User Name:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Host Email Server:</source>
        <translation>邮件服务器：</translation>
    </message>
    <message>
        <source>( SMTP )</source>
        <translation>( SMTP )</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>SSL</source>
        <translation>SSL</translation>
    </message>
    <message>
        <source>Recipient</source>
        <translation>收件人</translation>
    </message>
    <message>
        <source>Recipient Email Address:</source>
        <translation>收件人邮箱：</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Send Test Mail</source>
        <translation>发送测试邮件</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Attention</source>
        <translation>注意</translation>
    </message>
    <message>
        <source>Please select a recipient first</source>
        <translation>请先选择收件人</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Program do not support more then recipients</source>
        <translation>收件人数量已达上限</translation>
    </message>
    <message>
        <source>Confirm to delete %1?</source>
        <translation>确定删除 %1？</translation>
    </message>
    <message>
        <source>Invaild email formart.</source>
        <translation>邮箱地址格式无效。</translation>
    </message>
    <message>
        <source>Port number is invaild.</source>
        <translation>端口号无效。</translation>
    </message>
    <message>
        <source>Save and apply SMTP setting to system?</source>
        <translation>保存并应用 SMTP 设置吗？</translation>
    </message>
    <message>
        <source>Please config user</source>
        <translation>请设置收件人</translation>
    </message>
</context>
<context>
    <name>EventConfirmDialog</name>
    <message>
        <source>Event Confirmation</source>
        <translation>事件确认</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Event Confirm</source>
        <translation>事件确认</translation>
    </message>
</context>
<context>
    <name>EventForm</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>EventLogDialog</name>
    <message>
        <source>Event Log</source>
        <translation>事件日志</translation>
    </message>
    <message>
        <source>ALL</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>Date/Time</source>
        <translation>日期/时间</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>事件</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>IP pattern is invalid!</source>
        <translation>IP 地址格式无效！</translation>
    </message>
    <message>
        <source>Search condition error</source>
        <translation>查询条件错误</translation>
    </message>
    <message>
        <source> Confirm</source>
        <translation> 已确认</translation>
    </message>
    <message>
        <source> Cancel</source>
        <translation> 已解除</translation>
    </message>
</context>
<context>
    <name>InputLimit</name>
    <message>
        <source>name holds the direction control %1</source>
        <translation>名称含有方向控制符 %1</translation>
    </message>
    <message>
        <source>name holds the control character %1</source>
        <translation>名称含有控制字符 %1</translation>
    </message>
    <message>
        <source>name holds the unpaired surrogate %1</source>
        <translation>名称含有不成对的代理项 %1</translation>
    </message>
    <message>
        <source>name has no visible character</source>
        <translation>名称没有可见字符</translation>
    </message>
    <message>
        <source>name of %1 characters, more than %2</source>
        <translation>名称有 %1 个字符，超过上限 %2 个字符</translation>
    </message>
</context>
<context>
    <name>ImportDeviceThread</name>
    <message>
        <source>Please select right file</source>
        <translation>请选择正确的文件</translation>
    </message>
    <message>
        <source>Import failed!</source>
        <translation>导入失败！</translation>
    </message>
    <message>
        <source>Import finished!</source>
        <translation>导入完成！</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>Device IP</source>
        <translation>Device IP</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>Device Name</translation>
    </message>
    <message>
        <source>Full Area Name</source>
        <translation>Full Area Name</translation>
    </message>
    <message>
        <source>Mib</source>
        <translation>Mib</translation>
    </message>
    <message>
        <source>Battery Number</source>
        <translation>Battery Number</translation>
    </message>
    <message>
        <source>Total import %1 device!</source>
        <translation>共导入 %1 台设备！</translation>
    </message>
    <message>
        <source>device %1</source>
        <translation>设备编号 %1</translation>
    </message>
    <message>
        <source>area %1</source>
        <translation>区域编号 %1</translation>
    </message>
    <message>
        <source>not an SQLite database</source>
        <translation>不是 SQLite 数据库</translation>
    </message>
    <message>
        <source>does not open: %1</source>
        <translation>无法打开：%1</translation>
    </message>
    <message>
        <source>damaged: %1</source>
        <translation>已损坏：%1</translation>
    </message>
    <message>
        <source>no table %1</source>
        <translation>没有表 %1</translation>
    </message>
    <message>
        <source>table %1 lacks the columns %2</source>
        <translation>表 %1 缺少列 %2</translation>
    </message>
    <message>
        <source>table %1 does not read: %2</source>
        <translation>表 %1 无法读取：%2</translation>
    </message>
    <message>
        <source>area id %1 not usable</source>
        <translation>区域编号 %1 无效</translation>
    </message>
    <message>
        <source>a number field holds text</source>
        <translation>数字字段中有文本</translation>
    </message>
    <message>
        <source>more than %1 devices</source>
        <translation>设备多于 %1 台</translation>
    </message>
    <message>
        <source>device id %1 not usable</source>
        <translation>设备编号 %1 无效</translation>
    </message>
    <message>
        <source>address &quot;%1&quot; refused</source>
        <translation>地址“%1”无效</translation>
    </message>
    <message>
        <source>address %1 twice</source>
        <translation>地址 %1 出现两次</translation>
    </message>
    <message>
        <source>cannot be read as a regular file</source>
        <translation>无法作为普通文件读取</translation>
    </message>
    <message>
        <source>its -wal is not a file</source>
        <translation>其 -wal 不是文件</translation>
    </message>
    <message>
        <source>%1 bytes, more than %2</source>
        <translation>%1 字节，超过 %2 字节</translation>
    </message>
    <message>
        <source>%1 bytes with its -wal, more than %2</source>
        <translation>连同 -wal 共 %1 字节，超过 %2 字节</translation>
    </message>
    <message>
        <source>a write to it was interrupted (its -journal is pending)</source>
        <translation>对它的写入被中断（其 -journal 尚未处理）</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>不是普通文件</translation>
    </message>
    <message>
        <source>its name ends neither in .db nor in .xlsx</source>
        <translation>文件名既不以 .db 也不以 .xlsx 结尾</translation>
    </message>
    <message>
        <source>no worksheet &quot;%1&quot;</source>
        <translation>没有工作表“%1”</translation>
    </message>
    <message>
        <source>no column &quot;%1&quot; in the first five of row 1</source>
        <translation>第 1 行前五列中没有“%1”列</translation>
    </message>
    <message>
        <source>the file is no workbook that can be read: %1</source>
        <translation>该文件不是可读取的工作簿：%1</translation>
    </message>
    <message>
        <source>%1 rows not taken: the log in %2 tells why.</source>
        <translation>%1 行未导入：原因见 %2 中的日志。</translation>
    </message>
    <message>
        <source>name holds bytes that are not UTF-8 (%1)</source>
        <translation>名称含有非 UTF-8 字节（%1）</translation>
    </message>
    <message>
        <source>its root area 1 lies below no top-level area</source>
        <translation>文件的根区域（区域编号 1）不在任何顶层区域之下</translation>
    </message>
    <message>
        <source>%1 devices put in the root area: the file holds no area the tree can show for them.</source>
        <translation>%1 台设备已放入根区域：它们所属的区域无法在区域树中显示。</translation>
    </message>
    <message>
        <source>%1 devices put in the root area: their area was deleted during the import.</source>
        <translation>%1 台设备已放入根区域：其所属区域在导入期间被删除。</translation>
    </message>
    <message>
        <source>location holds bytes that are not UTF-8 (%1)</source>
        <translation>位置含有非 UTF-8 字节（%1）</translation>
    </message>
    <message>
        <source>administrator holds bytes that are not UTF-8 (%1)</source>
        <translation>管理员含有非 UTF-8 字节（%1）</translation>
    </message>
    <message>
        <source>%1 devices put in the root area: their area could not be made.</source>
        <translation>%1 台设备已放入根区域：其所属区域无法创建。</translation>
    </message>
</context>
<context>
    <name>LogBrowserDialog</name>
    <message>
        <source>Query</source>
        <translation>查询</translation>
    </message>
    <message>
        <source>First Page</source>
        <translation>首页</translation>
    </message>
    <message>
        <source>Previous Page</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Next Page</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>Last Page</source>
        <translation>末页</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>第 %1 页，共 %2 页</translation>
    </message>
    <message>
        <source>Page %1 </source>
        <translation>第 %1 页 </translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>没有权限</translation>
    </message>
    <message>
        <source>Are you sure to remove the data which you searched？</source>
        <translation>确定要删除查询到的数据吗？</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>File open failed</source>
        <translation>文件打开失败</translation>
    </message>
    <message>
        <source>Exporting...</source>
        <translation>正在导出...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Export finished!</source>
        <translation>导出完成！</translation>
    </message>
</context>
<context>
    <name>LoginDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Welcome To Use Vardello</source>
        <translation>欢迎使用 Vardello</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>账号</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Automatic login</source>
        <translation>自动登录</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Account or password wrong!</source>
        <translation>账号或密码错误！</translation>
    </message>
    <message>
        <source>You have none authority</source>
        <translation>您没有任何权限</translation>
    </message>
    <message>
        <source>Please input account!</source>
        <translation>请输入账号！</translation>
    </message>
    <message>
        <source>The file %1 cannot be used (%2).</source>
        <translation>文件 %1 无法使用（%2）。</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>MainWindow</source>
        <translation>主窗口</translation>
    </message>
    <message>
        <source>System(&amp;S)</source>
        <translation>系统(&amp;S)</translation>
    </message>
    <message>
        <source>System Setting</source>
        <translation>系统设置</translation>
    </message>
    <message>
        <source>Email Setting</source>
        <translation>邮件设置</translation>
    </message>
    <message>
        <source>SMS Setting</source>
        <translation>短信设置</translation>
    </message>
    <message>
        <source>Export Setting</source>
        <translation>导出设置</translation>
    </message>
    <message>
        <source>Import Setting</source>
        <translation>导入设置</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Device(&amp;D)</source>
        <translation>设备(&amp;D)</translation>
    </message>
    <message>
        <source>Launch Device</source>
        <translation>打开设备网页</translation>
    </message>
    <message>
        <source>Search Device</source>
        <translation>搜索设备</translation>
    </message>
    <message>
        <source>Add Device</source>
        <translation>添加设备</translation>
    </message>
    <message>
        <source>Update Device</source>
        <translation>修改设备</translation>
    </message>
    <message>
        <source>Delete Device</source>
        <translation>删除设备</translation>
    </message>
    <message>
        <source>Export Device</source>
        <translation>导出设备</translation>
    </message>
    <message>
        <source>Import Device</source>
        <translation>导入设备</translation>
    </message>
    <message>
        <source>Event(&amp;E)</source>
        <translation>事件(&amp;E)</translation>
    </message>
    <message>
        <source>Voice Confirm</source>
        <translation>告警消音</translation>
    </message>
    <message>
        <source>Event Confirm</source>
        <translation>事件确认</translation>
    </message>
    <message>
        <source>User(&amp;U)</source>
        <translation>用户(&amp;U)</translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation>修改密码</translation>
    </message>
    <message>
        <source>User Manager</source>
        <translation>用户管理</translation>
    </message>
    <message>
        <source>Log(&amp;L)</source>
        <translation>日志(&amp;L)</translation>
    </message>
    <message>
        <source>SMS Log</source>
        <translation>短信日志</translation>
    </message>
    <message>
        <source>Data Log</source>
        <translation>数据日志</translation>
    </message>
    <message>
        <source>Event Log</source>
        <translation>事件日志</translation>
    </message>
    <message>
        <source>View(&amp;V)</source>
        <translation>视图(&amp;V)</translation>
    </message>
    <message>
        <source>Icon</source>
        <translation>图标</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>表格</translation>
    </message>
    <message>
        <source>Map</source>
        <translation>地图</translation>
    </message>
    <message>
        <source>Parent Area</source>
        <translation>上级区域</translation>
    </message>
    <message>
        <source>About(&amp;A)</source>
        <translation>关于(&amp;A)</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Hide Tree</source>
        <translation>隐藏区域树</translation>
    </message>
    <message>
        <source>Show Tree</source>
        <translation>显示区域树</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>隐藏</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message>
        <source>Area: %1 </source>
        <translation>区域：%1 </translation>
    </message>
    <message>
        <source>Devices Total: %1 </source>
        <translation>设备总数：%1 </translation>
    </message>
    <message>
        <source>Unnormal: %1 </source>
        <translation>异常：%1 </translation>
    </message>
    <message>
        <source>Selected: %1 </source>
        <translation>已选：%1 </translation>
    </message>
    <message>
        <source>User: %1 </source>
        <translation>用户：%1 </translation>
    </message>
    <message>
        <source>Authority: %1 </source>
        <translation>权限：%1 </translation>
    </message>
    <message>
        <source>System Time: %1 </source>
        <translation>系统时间：%1 </translation>
    </message>
    <message>
        <source>Run Time: %1 </source>
        <translation>运行时间：%1 </translation>
    </message>
    <message>
        <source>Are you sure to quit?</source>
        <translation>确定要退出吗？</translation>
    </message>
    <message>
        <source>Please wait until last importing job finished!</source>
        <translation>请等待上一次导入完成！</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 已存在。
要替换它吗？</translation>
    </message>
    <message>
        <source>Config file(*.ovcx);</source>
        <translation>配置文件(*.ovcx);</translation>
    </message>
    <message>
        <source>Export finished!</source>
        <translation>导出完成！</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Export failed!</source>
        <translation>导出失败！</translation>
    </message>
    <message>
        <source>Please select right file</source>
        <translation>请选择正确的文件</translation>
    </message>
    <message>
        <source>Import successed, please restart the program.</source>
        <translation>导入成功，请重新启动程序。</translation>
    </message>
    <message>
        <source>Import failed, please select right file</source>
        <translation>导入失败，请选择正确的文件</translation>
    </message>
    <message>
        <source>Device IP</source>
        <translation>Device IP</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>Device Name</translation>
    </message>
    <message>
        <source>Mib</source>
        <translation>Mib</translation>
    </message>
    <message>
        <source>Full Area Name</source>
        <translation>Full Area Name</translation>
    </message>
    <message>
        <source>Battery Number</source>
        <translation>Battery Number</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Device</translation>
    </message>
</context>
<context>
    <name>MyConfirmBox</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>文本标签</translation>
    </message>
    <message>
        <source>CheckBox</source>
        <translation>复选框</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>MyInputDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>MyTreeWidget</name>
    <message>
        <source>Contain</source>
        <translation>包含</translation>
    </message>
    <message>
        <source>device</source>
        <translation>台设备</translation>
    </message>
    <message>
        <source>unit in abnormal condition</source>
        <translation>台异常</translation>
    </message>
</context>
<context>
    <name>NetFinder</name>
    <message>
        <source>Search Device</source>
        <translation>搜索设备</translation>
    </message>
    <message>
        <source>Please wait... </source>
        <translation>请稍候... </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Get Adapter Error, Please checkup your system</source>
        <translation>获取网卡出错，请检查系统</translation>
    </message>
    <message>
        <source>Search Devices</source>
        <translation>搜索设备</translation>
    </message>
    <message>
        <source>Finded %1 Devices  </source>
        <translation>找到 %1 台设备  </translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>PCI Network card information lost.</source>
        <translation>PCI 网卡信息丢失。</translation>
    </message>
    <message>
        <source>Please check up your network setting.</source>
        <translation>请检查网络设置。</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Battery Abnormal</source>
        <translation>电池异常</translation>
    </message>
    <message>
        <source>On Battery Mode</source>
        <translation>电池供电</translation>
    </message>
    <message>
        <source>Battery Low Capacity</source>
        <translation>电池容量低</translation>
    </message>
    <message>
        <source>Battery Useup</source>
        <translation>电池耗尽</translation>
    </message>
    <message>
        <source>Ups Temperature Abnormal</source>
        <translation>UPS 温度异常</translation>
    </message>
    <message>
        <source>Input Abnormal</source>
        <translation>市电异常</translation>
    </message>
    <message>
        <source>Output Abnormal</source>
        <translation>输出异常</translation>
    </message>
    <message>
        <source>Output Overload</source>
        <translation>输出过载</translation>
    </message>
    <message>
        <source>On Bypass Mode</source>
        <translation>旁路供电</translation>
    </message>
    <message>
        <source>Bypass Abnormal</source>
        <translation>旁路异常</translation>
    </message>
    <message>
        <source>Remote Shutdown UPS output</source>
        <translation>远程关闭 UPS 输出</translation>
    </message>
    <message>
        <source>Remote Shutdown UPS</source>
        <translation>远程关闭 UPS</translation>
    </message>
    <message>
        <source>Charger Abnormal</source>
        <translation>充电器异常</translation>
    </message>
    <message>
        <source>Ups Output Off</source>
        <translation>UPS 输出关闭</translation>
    </message>
    <message>
        <source>Ups System Off</source>
        <translation>UPS 系统关闭</translation>
    </message>
    <message>
        <source>Fan Abnormal</source>
        <translation>风扇异常</translation>
    </message>
    <message>
        <source>Fuse Abnormal</source>
        <translation>保险丝异常</translation>
    </message>
    <message>
        <source>General Faults</source>
        <translation>一般故障</translation>
    </message>
    <message>
        <source>Diagnostic Test Fail</source>
        <translation>自检失败</translation>
    </message>
    <message>
        <source>Ups Communication Interrupt</source>
        <translation>UPS 通信中断</translation>
    </message>
    <message>
        <source>Input Power Pending</source>
        <translation>等待市电恢复</translation>
    </message>
    <message>
        <source>Shutdown Pending</source>
        <translation>即将关机</translation>
    </message>
    <message>
        <source>Immediate Shutdown</source>
        <translation>立即关机</translation>
    </message>
    <message>
        <source>Testing</source>
        <translation>测试中</translation>
    </message>
    <message>
        <source>Agent Communication Lost</source>
        <translation>代理通信中断</translation>
    </message>
    <message>
        <source>Temperature1 Over Max-value</source>
        <translation>温度1 超过上限</translation>
    </message>
    <message>
        <source>Temperature1 Down Min-value</source>
        <translation>温度1 低于下限</translation>
    </message>
    <message>
        <source>Humidity1  Over Max-value</source>
        <translation>湿度1 超过上限</translation>
    </message>
    <message>
        <source>Humidity1  Down Min-value</source>
        <translation>湿度1 低于下限</translation>
    </message>
    <message>
        <source>Temperature2 Over Max-value</source>
        <translation>温度2 超过上限</translation>
    </message>
    <message>
        <source>Temperature2 Down Min-value</source>
        <translation>温度2 低于下限</translation>
    </message>
    <message>
        <source>Humidity2  Over Max-value</source>
        <translation>湿度2 超过上限</translation>
    </message>
    <message>
        <source>Humidity2  Down Min-value</source>
        <translation>湿度2 低于下限</translation>
    </message>
    <message>
        <source>Temperature3 Over Max-value</source>
        <translation>温度3 超过上限</translation>
    </message>
    <message>
        <source>Temperature3 Down Min-value</source>
        <translation>温度3 低于下限</translation>
    </message>
    <message>
        <source>Humidity3  Over Max-value</source>
        <translation>湿度3 超过上限</translation>
    </message>
    <message>
        <source>Humidity3  Down Min-value</source>
        <translation>湿度3 低于下限</translation>
    </message>
    <message>
        <source>Temperature4 Over Max-value</source>
        <translation>温度4 超过上限</translation>
    </message>
    <message>
        <source>Temperature4 Down Min-value</source>
        <translation>温度4 低于下限</translation>
    </message>
    <message>
        <source>Humidity4  Over Max-value</source>
        <translation>湿度4 超过上限</translation>
    </message>
    <message>
        <source>Humidity4  Down Min-value</source>
        <translation>湿度4 低于下限</translation>
    </message>
    <message>
        <source>Module1 Communication Lost</source>
        <translation>模块1 通信中断</translation>
    </message>
    <message>
        <source>Module2 Communication Lost</source>
        <translation>模块2 通信中断</translation>
    </message>
    <message>
        <source>Module3 Communication Lost</source>
        <translation>模块3 通信中断</translation>
    </message>
    <message>
        <source>Module4 Communication Lost</source>
        <translation>模块4 通信中断</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>ReadOnly</source>
        <translation>只读</translation>
    </message>
    <message>
        <source>ReadWrite</source>
        <translation>读写</translation>
    </message>
    <message>
        <source>Administrator</source>
        <translation>管理员</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Program is running.</source>
        <translation>程序正在运行。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Occurred Time</source>
        <translation>发生时间</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Event Description</source>
        <translation>事件描述</translation>
    </message>
    <message>
        <source>eid</source>
        <translation>事件编号</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Station</source>
        <translation>站点</translation>
    </message>
    <message>
        <source>Date/Time</source>
        <translation>日期/时间</translation>
    </message>
    <message>
        <source>Source IP</source>
        <translation>源 IP</translation>
    </message>
    <message>
        <source>Event ID</source>
        <translation>事件 ID</translation>
    </message>
    <message>
        <source>The file %1 cannot be used (%2).</source>
        <translation>文件 %1 无法使用（%2）。</translation>
    </message>
    <message>
        <source>The file before the last device import is %1.</source>
        <translation>上次导入设备之前的文件为 %1。</translation>
    </message>
    <message>
        <source>Input Voltage(V)</source>
        <translation>输入电压(V)</translation>
    </message>
    <message>
        <source>Input Frequency(Hz)</source>
        <translation>输入频率(Hz)</translation>
    </message>
    <message>
        <source>Output Voltage(V)</source>
        <translation>输出电压(V)</translation>
    </message>
    <message>
        <source>Output Frequency(Hz)</source>
        <translation>输出频率(Hz)</translation>
    </message>
    <message>
        <source>Load(%)</source>
        <translation>负载(%)</translation>
    </message>
    <message>
        <source>Bypass Voltage(V)</source>
        <translation>旁路电压(V)</translation>
    </message>
    <message>
        <source>Bypass Frequency(Hz)</source>
        <translation>旁路频率(Hz)</translation>
    </message>
    <message>
        <source>Battery Voltage(V)</source>
        <translation>电池电压(V)</translation>
    </message>
    <message>
        <source>Battery Current(A)</source>
        <translation>电池电流(A)</translation>
    </message>
    <message>
        <source>Battery State</source>
        <translation>电池状态</translation>
    </message>
    <message>
        <source>The data folder %1 cannot be used: %2</source>
        <translation>数据文件夹 %1 无法使用：%2</translation>
    </message>
</context>
<context>
    <name>QXlsx</name>
    <message>
        <source>line %1: %2</source>
        <translation>第 %1 行：%2</translation>
    </message>
    <message>
        <source>a document type declaration</source>
        <translation>含有文档类型声明</translation>
    </message>
    <message>
        <source>the root element is not &lt;%1&gt;</source>
        <translation>根元素不是 &lt;%1&gt;</translation>
    </message>
    <message>
        <source>no root element</source>
        <translation>没有根元素</translation>
    </message>
    <message>
        <source>a string item ends early</source>
        <translation>字符串项提前结束</translation>
    </message>
    <message>
        <source>a row past the last</source>
        <translation>行号超出最后一行</translation>
    </message>
    <message>
        <source>a row number that cannot be read</source>
        <translation>行号无法读取</translation>
    </message>
    <message>
        <source>a cell that cannot be read</source>
        <translation>单元格无法读取</translation>
    </message>
    <message>
        <source>not a zip file</source>
        <translation>不是 zip 文件</translation>
    </message>
    <message>
        <source>%1 is missing</source>
        <translation>缺少 %1</translation>
    </message>
    <message>
        <source>%1 is damaged</source>
        <translation>%1 已损坏</translation>
    </message>
    <message>
        <source>%1 inflates to more than %2 bytes</source>
        <translation>%1 解压后超过 %2 字节</translation>
    </message>
    <message>
        <source>%1 is encrypted</source>
        <translation>%1 已加密</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>no workbook named</source>
        <translation>未指明工作簿</translation>
    </message>
    <message>
        <source>a sheet without a name or part</source>
        <translation>有工作表没有名称或部件</translation>
    </message>
    <message>
        <source>a sheet of an unknown kind</source>
        <translation>有未知类型的工作表</translation>
    </message>
</context>
<context>
    <name>Reason</name>
    <message>
        <source>%1: %2</source>
        <extracomment>Joins what is at fault (&quot;device 5&quot;) and what is wrong with it.</extracomment>
        <translation>%1：%2</translation>
    </message>
</context>
<context>
    <name>ReceiverDlg</name>
    <message>
        <source>Recipient email address:</source>
        <translation>收件人邮箱：</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>事件筛选</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Unselect all</source>
        <translation>全不选</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Invaild email formart.</source>
        <translation>邮箱地址格式无效。</translation>
    </message>
</context>
<context>
    <name>SMSLogDialog</name>
    <message>
        <source>SMS Log</source>
        <translation>短信日志</translation>
    </message>
    <message>
        <source>Date/Time</source>
        <translation>日期/时间</translation>
    </message>
    <message>
        <source>Source IP</source>
        <translation>源 IP</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>Phone Number</source>
        <translation>电话号码</translation>
    </message>
    <message>
        <source>Event Description</source>
        <translation>事件描述</translation>
    </message>
    <message>
        <source>State</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>ALL</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>事件</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>IP pattern is invalid!</source>
        <translation>IP 地址格式无效！</translation>
    </message>
    <message>
        <source>Search condition error</source>
        <translation>查询条件错误</translation>
    </message>
    <message>
        <source>Please enter the correct format!</source>
        <translation>请输入正确的格式！</translation>
    </message>
    <message>
        <source>Test Message</source>
        <translation>测试短信</translation>
    </message>
    <message>
        <source> Confirm</source>
        <translation> 已确认</translation>
    </message>
    <message>
        <source> Cancel</source>
        <translation> 已解除</translation>
    </message>
    <message>
        <source>Send Successful</source>
        <translation>发送成功</translation>
    </message>
    <message>
        <source>Send Failed</source>
        <translation>发送失败</translation>
    </message>
    <message>
        <source>Modem Connect Failed</source>
        <translation>调制解调器连接失败</translation>
    </message>
</context>
<context>
    <name>SMSReceiverDialog</name>
    <message>
        <source>SMS Receiver</source>
        <translation>短信接收人</translation>
    </message>
    <message>
        <source>Phone Number:&quot;contry code + number&quot;, e.g.: To add number 13333333333 in China(contry code is 86), input 8613333333333</source>
        <translation>电话号码：&quot;国家代码 + 号码&quot;，例如：添加中国（国家代码 86）的号码 13333333333，请输入 8613333333333</translation>
    </message>
    <message>
        <source>Phone Number:</source>
        <translation>电话号码：</translation>
    </message>
    <message>
        <source>EventSelected</source>
        <translation>选择事件</translation>
    </message>
    <message>
        <source>Select ALL</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Unselect All</source>
        <translation>全不选</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Please input the phone number!</source>
        <translation>请输入电话号码！</translation>
    </message>
    <message>
        <source>Phone number is invalid!</source>
        <translation>电话号码无效！</translation>
    </message>
    <message>
        <source>Phone number existed.</source>
        <translation>电话号码已存在。</translation>
    </message>
</context>
<context>
    <name>SMSSendThread</name>
    <message>
        <source>Alarm</source>
        <translation>告警</translation>
    </message>
    <message>
        <source> cancel</source>
        <translation> 解除</translation>
    </message>
    <message>
        <source> deteted</source>
        <translation> 发生</translation>
    </message>
    <message>
        <source>at</source>
        <translation>于</translation>
    </message>
    <message>
        <source>Event %1</source>
        <translation>事件 %1</translation>
    </message>
    <message>
        <source>This is a test message from IP %1</source>
        <translation>这是来自 IP %1 的测试短信</translation>
    </message>
</context>
<context>
    <name>SMSSettingDialog</name>
    <message>
        <source>SMS Setting</source>
        <translation>短信设置</translation>
    </message>
    <message>
        <source>Phone List</source>
        <translation>电话列表</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>SMS Enable</source>
        <translation>启用短信</translation>
    </message>
    <message>
        <source>Serial Name:</source>
        <translation>串口：</translation>
    </message>
    <message>
        <source>Baud Rate:</source>
        <translation>波特率：</translation>
    </message>
    <message>
        <source>115200</source>
        <translation>115200</translation>
    </message>
    <message>
        <source>57600</source>
        <translation>57600</translation>
    </message>
    <message>
        <source>38400</source>
        <translation>38400</translation>
    </message>
    <message>
        <source>19200</source>
        <translation>19200</translation>
    </message>
    <message>
        <source>9600</source>
        <translation>9600</translation>
    </message>
    <message>
        <source>4800</source>
        <translation>4800</translation>
    </message>
    <message>
        <source>2400</source>
        <translation>2400</translation>
    </message>
    <message>
        <source>1200</source>
        <translation>1200</translation>
    </message>
    <message>
        <source>SMS Status</source>
        <translation>短信模块状态</translation>
    </message>
    <message>
        <source>SMS Service Centre Number:</source>
        <translation>短信中心号码：</translation>
    </message>
    <message>
        <source>Software Version:</source>
        <translation>软件版本：</translation>
    </message>
    <message>
        <source>Manufacturerl:</source>
        <translation>制造商：</translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>型号：</translation>
    </message>
    <message>
        <source>Operator:</source>
        <translation>运营商：</translation>
    </message>
    <message>
        <source>Signal Qualityl:</source>
        <translation>信号质量：</translation>
    </message>
    <message>
        <source>Communication Status:</source>
        <translation>通信状态：</translation>
    </message>
    <message>
        <source>Phone Number:&quot;contry code + number&quot;, e.g.: To add number 13333333333 in China(contry code is 86), input 8613333333333</source>
        <translation>电话号码：&quot;国家代码 + 号码&quot;，例如：添加中国（国家代码 86）的号码 13333333333，请输入 8613333333333</translation>
    </message>
    <message>
        <source>Test Phone No.:</source>
        <translation>测试号码：</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Serial port close</source>
        <translation>串口已关闭</translation>
    </message>
    <message>
        <source>Serial port open failure</source>
        <translation>串口打开失败</translation>
    </message>
    <message>
        <source>Modem connection failure</source>
        <translation>调制解调器连接失败</translation>
    </message>
    <message>
        <source>Communication OK</source>
        <translation>通信正常</translation>
    </message>
    <message>
        <source>Are you sure to delete the selected number?</source>
        <translation>确定要删除所选号码吗？</translation>
    </message>
    <message>
        <source>Tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please input the test phone NO.!</source>
        <translation>请输入测试号码！</translation>
    </message>
    <message>
        <source>Phone number is invalid!</source>
        <translation>电话号码无效！</translation>
    </message>
</context>
<context>
    <name>SendEmail</name>
    <message>
        <source>Email</source>
        <translation>邮件</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Device [%1] alarm detected.</source>
        <translation>设备 [%1] 发生告警。</translation>
    </message>
    <message>
        <source>System alarm</source>
        <translation>系统告警</translation>
    </message>
    <message>
        <source> cancel</source>
        <translation> 解除</translation>
    </message>
    <message>
        <source> detected</source>
        <translation> 发生</translation>
    </message>
    <message>
        <source>at</source>
        <translation>于</translation>
    </message>
    <message>
        <source>Alarm Describe: </source>
        <translation>告警描述：</translation>
    </message>
    <message>
        <source>Email configuration fault.</source>
        <translation>邮件配置错误。</translation>
    </message>
    <message>
        <source>Receiver email address is NULL</source>
        <translation>收件人邮箱为空</translation>
    </message>
    <message>
        <source>Connection Failed.</source>
        <translation>连接失败。</translation>
    </message>
    <message>
        <source>Authentification Failed.</source>
        <translation>身份验证失败。</translation>
    </message>
    <message>
        <source>Mail sending failed.</source>
        <translation>邮件发送失败。</translation>
    </message>
    <message>
        <source>Checkup your email configuration please.</source>
        <translation>请检查邮件设置。</translation>
    </message>
    <message>
        <source>A simple email message</source>
        <translation>测试邮件</translation>
    </message>
    <message>
        <source>This is a simple email message.</source>
        <translation>这是一封测试邮件。</translation>
    </message>
    <message>
        <source>Mail sending failed: Connection Failed.</source>
        <translation>邮件发送失败：连接失败。</translation>
    </message>
    <message>
        <source>Mail sending failed: Authentification Failed.</source>
        <translation>邮件发送失败：身份验证失败。</translation>
    </message>
    <message>
        <source>The email was succesfully sent.</source>
        <translation>邮件发送成功。</translation>
    </message>
</context>
<context>
    <name>ShowForm</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Tab 1</source>
        <translation>标签页 1</translation>
    </message>
    <message>
        <source>Real Data</source>
        <translation>实时数据</translation>
    </message>
    <message>
        <source>Real Chart</source>
        <translation>实时曲线</translation>
    </message>
    <message>
        <source>Real State</source>
        <translation>实时状态</translation>
    </message>
    <message>
        <source>Device Info</source>
        <translation>设备信息</translation>
    </message>
    <message>
        <source>Environment</source>
        <translation>环境</translation>
    </message>
    <message>
        <source>Control</source>
        <translation>控制</translation>
    </message>
    <message>
        <source>Agent Lost</source>
        <translation>代理通信中断</translation>
    </message>
    <message>
        <source>UPS Lost</source>
        <translation>UPS 通信中断</translation>
    </message>
    <message>
        <source>UPS Alarm</source>
        <translation>UPS 告警</translation>
    </message>
    <message>
        <source>UPS Normal</source>
        <translation>UPS 正常</translation>
    </message>
</context>
<context>
    <name>SystemSettingDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>System</source>
        <translation>系统</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>协议</translation>
    </message>
    <message>
        <source>System Setting</source>
        <translation>系统设置</translation>
    </message>
</context>
<context>
    <name>TempHumiForm</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Module 1</source>
        <translation>模块 1</translation>
    </message>
    <message>
        <source>State</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Temperature/State </source>
        <translation>温度/状态 </translation>
    </message>
    <message>
        <source>Humidity/State </source>
        <translation>湿度/状态 </translation>
    </message>
    <message>
        <source>Module 2</source>
        <translation>模块 2</translation>
    </message>
    <message>
        <source>Module 3</source>
        <translation>模块 3</translation>
    </message>
    <message>
        <source>Module 4</source>
        <translation>模块 4</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>未连接</translation>
    </message>
    <message>
        <source>Over temp</source>
        <translation>温度过高</translation>
    </message>
    <message>
        <source>Over humi</source>
        <translation>湿度过高</translation>
    </message>
    <message>
        <source>Low temp</source>
        <translation>温度过低</translation>
    </message>
    <message>
        <source>Low humi</source>
        <translation>湿度过低</translation>
    </message>
    <message>
        <source>Unknow</source>
        <translation>未知</translation>
    </message>
</context>
<context>
    <name>TransactionThread</name>
    <message>
        <source>Network Configuration has been successfully changed.</source>
        <translation>网络配置已成功更改。</translation>
    </message>
    <message>
        <source>SNMP card has reseted to factory default.</source>
        <translation>SNMP 卡已恢复出厂设置。</translation>
    </message>
    <message>
        <source>SNMP card reset authentification fail.</source>
        <translation>SNMP 卡复位认证失败。</translation>
    </message>
</context>
<context>
    <name>UserInfoDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>User Info</source>
        <translation>用户信息</translation>
    </message>
    <message>
        <source>Account:</source>
        <translation>账号：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Authority:</source>
        <translation>权限：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Add User</source>
        <translation>添加用户</translation>
    </message>
    <message>
        <source>Please input account name!</source>
        <translation>请输入账号！</translation>
    </message>
    <message>
        <source>Account name is in wrong pattern, only letter, number and &apos;_&apos; allowed.</source>
        <translation>账号名称格式错误，只能使用英文字母、数字和 _，最多 31 个字符。</translation>
    </message>
    <message>
        <source>Password cannot contain &quot; &apos; \ and /</source>
        <translation>密码不能包含 &quot; &apos; \ 和 /，且最多 31 个字符</translation>
    </message>
    <message>
        <source>This account already exist</source>
        <translation>该账号已存在</translation>
    </message>
</context>
<context>
    <name>UserManagerDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>User List</source>
        <translation>用户列表</translation>
    </message>
    <message>
        <source>Add User</source>
        <translation>添加用户</translation>
    </message>
    <message>
        <source>Delete User</source>
        <translation>删除用户</translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation>修改密码</translation>
    </message>
    <message>
        <source>User Manager</source>
        <translation>用户管理</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>账号</translation>
    </message>
    <message>
        <source>Authority</source>
        <translation>权限</translation>
    </message>
    <message>
        <source>&apos;admin&apos; can&apos;t be deleted</source>
        <translation>不能删除 &apos;admin&apos;</translation>
    </message>
    <message>
        <source>Delete will not be restored</source>
        <translation>删除后无法恢复</translation>
    </message>
    <message>
        <source>Continue?</source>
        <translation>是否继续？</translation>
    </message>
</context>
<context>
    <name>UserPwdChangeDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Modify Password</source>
        <translation>修改密码</translation>
    </message>
    <message>
        <source>Old Password</source>
        <translation>旧密码</translation>
    </message>
    <message>
        <source>New Password</source>
        <translation>新密码</translation>
    </message>
    <message>
        <source>Confirm New Password</source>
        <translation>确认新密码</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>The passwords you typed do not match.</source>
        <translation>两次输入的密码不一致。</translation>
    </message>
    <message>
        <source>Password cannot contain &quot; &apos; \ and /</source>
        <translation>密码不能包含 &quot; &apos; \ 和 /</translation>
    </message>
    <message>
        <source>The old password you typed is not correct!</source>
        <translation>旧密码不正确！</translation>
    </message>
    <message>
        <source>Modify password successed.</source>
        <translation>密码修改成功。</translation>
    </message>
</context>
<context>
    <name>V3UserManagerDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>USM Users</source>
        <translation>USM 用户</translation>
    </message>
    <message>
        <source>Auth</source>
        <translation>认证</translation>
    </message>
    <message>
        <source>Auth Password</source>
        <translation>认证密码</translation>
    </message>
    <message>
        <source>Priv</source>
        <translation>加密</translation>
    </message>
    <message>
        <source>Priv Password</source>
        <translation>加密密码</translation>
    </message>
    <message>
        <source>Add User</source>
        <translation>添加用户</translation>
    </message>
    <message>
        <source>Del User</source>
        <translation>删除用户</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>USM User</source>
        <translation>USM 用户</translation>
    </message>
    <message>
        <source>Add User Dialog</source>
        <translation>添加用户</translation>
    </message>
</context>
<context>
    <name>areaManageWidget</name>
    <message>
        <source>×</source>
        <translation>×</translation>
    </message>
    <message>
        <source>add sub area</source>
        <translation>添加子区域</translation>
    </message>
    <message>
        <source>edit area</source>
        <translation>编辑区域</translation>
    </message>
    <message>
        <source>delete area</source>
        <translation>删除区域</translation>
    </message>
    <message>
        <source>set map</source>
        <translation>设置地图</translation>
    </message>
    <message>
        <source>add device</source>
        <translation>添加设备</translation>
    </message>
    <message>
        <source>add area</source>
        <translation>添加区域</translation>
    </message>
    <message>
        <source>update device</source>
        <translation>修改设备</translation>
    </message>
    <message>
        <source>launch device</source>
        <translation>打开设备网页</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Area exist already!</source>
        <translation>区域已存在！</translation>
    </message>
    <message>
        <source>Rename operation has fail.</source>
        <translation>重命名失败。</translation>
    </message>
    <message>
        <source>Please make sure this area is empty.</source>
        <translation>请确认该区域为空。</translation>
    </message>
    <message>
        <source>Delete operation has fail.</source>
        <translation>删除失败。</translation>
    </message>
    <message>
        <source>The area could not be added.</source>
        <translation>无法添加区域。</translation>
    </message>
    <message>
        <source>The area could not be moved.</source>
        <translation>无法移动区域。</translation>
    </message>
</context>
<context>
    <name>areaShowForm</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>devInfoForm</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Agent information</source>
        <translation>代理信息</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>Software Version:</source>
        <translation>软件版本：</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>位置：</translation>
    </message>
    <message>
        <source>Administrator:</source>
        <translation>管理员：</translation>
    </message>
    <message>
        <source>UPS information</source>
        <translation>UPS 信息</translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>型号：</translation>
    </message>
    <message>
        <source>Manufacture By:</source>
        <translation>制造商：</translation>
    </message>
    <message>
        <source>UPS specified information</source>
        <translation>UPS 额定信息</translation>
    </message>
    <message>
        <source>Rated Voltage:</source>
        <translation>额定电压：</translation>
    </message>
    <message>
        <source>Rated Frequency:</source>
        <translation>额定频率：</translation>
    </message>
</context>
<context>
    <name>iconShowForm</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>mapSettingDlg</name>
    <message>
        <source>Map Setting</source>
        <translation>地图设置</translation>
    </message>
    <message>
        <source>File path:</source>
        <translation>文件路径：</translation>
    </message>
    <message>
        <source>Browser</source>
        <translation>浏览</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Directory creating failed.</source>
        <translation>创建目录失败。</translation>
    </message>
    <message>
        <source>Map setting failed.</source>
        <translation>地图设置失败。</translation>
    </message>
</context>
<context>
    <name>newItemDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Please enter the name of the area.</source>
        <translation>请输入区域名称。</translation>
    </message>
    <message>
        <source>Area name is invalid, only letter, number and &apos;_&apos; accepted</source>
        <translation>区域名称无效：不能包含 _ 以外的半角标点或符号（如 - . , / : @）</translation>
    </message>
    <message>
        <source>Name not accepted: %1</source>
        <translation>名称无效：%1</translation>
    </message>
</context>
<context>
    <name>realChartForm</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Input_VOL_A</source>
        <translation>输入电压 A</translation>
    </message>
    <message>
        <source>Input_VOL_B</source>
        <translation>输入电压 B</translation>
    </message>
    <message>
        <source>Input_VOL_C</source>
        <translation>输入电压 C</translation>
    </message>
    <message>
        <source>Output_VOL_A</source>
        <translation>输出电压 A</translation>
    </message>
    <message>
        <source>Output_VOL_B</source>
        <translation>输出电压 B</translation>
    </message>
    <message>
        <source>Output_VOL_C</source>
        <translation>输出电压 C</translation>
    </message>
    <message>
        <source>Bypass_VOL_A</source>
        <translation>旁路电压 A</translation>
    </message>
    <message>
        <source>Bypass_VOL_B</source>
        <translation>旁路电压 B</translation>
    </message>
    <message>
        <source>Bypass_VOL_C</source>
        <translation>旁路电压 C</translation>
    </message>
    <message>
        <source>BAT_Remain</source>
        <translation>电池剩余容量</translation>
    </message>
    <message>
        <source>Load_A</source>
        <translation>负载 A</translation>
    </message>
    <message>
        <source>BAT_TEMP</source>
        <translation>电池温度</translation>
    </message>
    <message>
        <source>Load_B</source>
        <translation>负载 B</translation>
    </message>
    <message>
        <source>Load_C</source>
        <translation>负载 C</translation>
    </message>
</context>
<context>
    <name>realDataForm</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>输入</translation>
    </message>
    <message>
        <source>Line Bad</source>
        <translation>市电异常次数</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>电压</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>频率</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>电流</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>功率</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>输出</translation>
    </message>
    <message>
        <source>Output Source</source>
        <translation>供电方式</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>负载</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>电池</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>unknow</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Seconds On Battery</source>
        <translation>电池放电时间</translation>
    </message>
    <message>
        <source>Minutes Remain</source>
        <translation>剩余时间</translation>
    </message>
    <message>
        <source>0 min</source>
        <translation>0 min</translation>
    </message>
    <message>
        <source>Charge Remain</source>
        <translation>剩余容量</translation>
    </message>
    <message>
        <source>0 %</source>
        <translation>0 %</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>温度</translation>
    </message>
    <message>
        <source>Bypass</source>
        <translation>旁路</translation>
    </message>
    <message>
        <source>none</source>
        <translation>无输出</translation>
    </message>
    <message>
        <source>other</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>normal</source>
        <translation>逆变供电</translation>
    </message>
    <message>
        <source>bypass</source>
        <translation>旁路供电</translation>
    </message>
    <message>
        <source>battery</source>
        <translation>电池供电</translation>
    </message>
    <message>
        <source>booster</source>
        <translation>升压供电</translation>
    </message>
    <message>
        <source>reducer</source>
        <translation>降压供电</translation>
    </message>
    <message>
        <source>Battery Normal</source>
        <translation>电池正常</translation>
    </message>
    <message>
        <source>Battery Low</source>
        <translation>电池低压</translation>
    </message>
    <message>
        <source>Battery Depleted</source>
        <translation>电池耗尽</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
</context>
<context>
    <name>realStateForm</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>UPS</source>
        <translation>UPS</translation>
    </message>
    <message>
        <source>Diagnostic Test Fail:</source>
        <translation>自检失败：</translation>
    </message>
    <message>
        <source>Temperature Abnormal:</source>
        <translation>温度异常：</translation>
    </message>
    <message>
        <source>     General Faults:</source>
        <translation>     一般故障：</translation>
    </message>
    <message>
        <source>Immediate Shutdown:</source>
        <translation>立即关机：</translation>
    </message>
    <message>
        <source>UPS System Off:</source>
        <translation>UPS 系统关闭：</translation>
    </message>
    <message>
        <source>Communcation</source>
        <translation>通信</translation>
    </message>
    <message>
        <source>        Testing:</source>
        <translation>        测试中：</translation>
    </message>
    <message>
        <source>Input Power Pending:</source>
        <translation>等待市电恢复：</translation>
    </message>
    <message>
        <source>Shutdown pending:</source>
        <translation>即将关机：</translation>
    </message>
    <message>
        <source>UPS Output Off:</source>
        <translation>UPS 输出关闭：</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>电池</translation>
    </message>
    <message>
        <source>   Battery Abnormal:</source>
        <translation>   电池异常：</translation>
    </message>
    <message>
        <source>On Battery Mode:</source>
        <translation>电池供电：</translation>
    </message>
    <message>
        <source>Battery Low Voltage:</source>
        <translation>电池低压：</translation>
    </message>
    <message>
        <source>Battery Useup:</source>
        <translation>电池耗尽：</translation>
    </message>
    <message>
        <source>Input/Output</source>
        <translation>输入/输出</translation>
    </message>
    <message>
        <source> Input Abnormal:</source>
        <translation> 市电异常：</translation>
    </message>
    <message>
        <source>Output Overload:</source>
        <translation>输出过载：</translation>
    </message>
    <message>
        <source>Output Abnormal:</source>
        <translation>输出异常：</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>On Bypass Mode:</source>
        <translation>旁路供电：</translation>
    </message>
    <message>
        <source>Bypass Abnormal:</source>
        <translation>旁路异常：</translation>
    </message>
    <message>
        <source>Fuse Abnormal:</source>
        <translation>保险丝异常：</translation>
    </message>
    <message>
        <source>Fan Abnormal:</source>
        <translation>风扇异常：</translation>
    </message>
    <message>
        <source>Remote Shutdown UPS output:</source>
        <translation>远程关闭 UPS 输出：</translation>
    </message>
    <message>
        <source>    Remote Shutdown UPS:</source>
        <translation>    远程关闭 UPS：</translation>
    </message>
    <message>
        <source>Charger Abnormal:</source>
        <translation>充电器异常：</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>no </source>
        <translation>否 </translation>
    </message>
    <message>
        <source>normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>lost</source>
        <translation>中断</translation>
    </message>
</context>
<context>
    <name>snmpParamForm</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>SNMP Version:</source>
        <translation>SNMP 版本：</translation>
    </message>
    <message>
        <source>Common</source>
        <translation>通用</translation>
    </message>
    <message>
        <source>Retry:</source>
        <translation>重试次数：</translation>
    </message>
    <message>
        <source>Timeout(s):</source>
        <translation>超时(秒)：</translation>
    </message>
    <message>
        <source>SNMP Port:</source>
        <translation>SNMP 端口：</translation>
    </message>
    <message>
        <source>Trap Port:</source>
        <translation>Trap 端口：</translation>
    </message>
    <message>
        <source>SNMP V1/V2</source>
        <translation>SNMP V1/V2</translation>
    </message>
    <message>
        <source>Community:</source>
        <translation>团体名：</translation>
    </message>
    <message>
        <source>SNMP V3</source>
        <translation>SNMP V3</translation>
    </message>
    <message>
        <source>USM User:</source>
        <translation>USM 用户：</translation>
    </message>
    <message>
        <source>Level:</source>
        <translation>安全级别：</translation>
    </message>
    <message>
        <source>Engine Name</source>
        <translation>引擎名称</translation>
    </message>
    <message>
        <source>EngineID</source>
        <translation>引擎 ID</translation>
    </message>
    <message>
        <source>USM Config</source>
        <translation>USM 配置</translation>
    </message>
    <message>
        <source>Config USM User</source>
        <translation>配置 USM 用户</translation>
    </message>
</context>
<context>
    <name>sysParamForm</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Name Display</source>
        <translation>名称显示</translation>
    </message>
    <message>
        <source>Data Save Span</source>
        <translation>数据保存间隔</translation>
    </message>
    <message>
        <source>minute(not less than 2)</source>
        <translation>分钟(不小于 2)</translation>
    </message>
    <message>
        <source>Poll Span</source>
        <translation>轮询间隔</translation>
    </message>
    <message>
        <source>second(not less than 5)</source>
        <translation>秒(不小于 5)</translation>
    </message>
    <message>
        <source>Auto Login</source>
        <translation>自动登录</translation>
    </message>
    <message>
        <source>Run At System Up</source>
        <translation>开机自动运行</translation>
    </message>
    <message>
        <source>Enable TimeServer</source>
        <translation>启用时间服务器</translation>
    </message>
    <message>
        <source>Enable Voice Alarm</source>
        <translation>启用声音告警</translation>
    </message>
    <message>
        <source>Listening Test</source>
        <translation>试听</translation>
    </message>
    <message>
        <source>Enable Dialog Alarm</source>
        <translation>启用弹窗告警</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
</context>
<context>
    <name>tableShowForm</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>State</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Device IP</source>
        <translation>设备 IP</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>Agent Name</source>
        <translation>代理名称</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>Administrator</source>
        <translation>管理员</translation>
    </message>
    <message>
        <source>Communication State</source>
        <translation>通信状态</translation>
    </message>
    <message>
        <source>Work State</source>
        <translation>工作状态</translation>
    </message>
    <message>
        <source>Battery Temperature</source>
        <translation>电池温度</translation>
    </message>
    <message>
        <source>Battery Capacity</source>
        <translation>电池容量</translation>
    </message>
    <message>
        <source>Battery State</source>
        <translation>电池状态</translation>
    </message>
    <message>
        <source>Utility</source>
        <translation>市电</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>负载</translation>
    </message>
    <message>
        <source>Input Voltage</source>
        <translation>输入电压</translation>
    </message>
    <message>
        <source>Output Voltage</source>
        <translation>输出电压</translation>
    </message>
    <message>
        <source>Battery Voltage</source>
        <translation>电池电压</translation>
    </message>
    <message>
        <source>Input Frequency</source>
        <translation>输入频率</translation>
    </message>
    <message>
        <source>Output Frequency</source>
        <translation>输出频率</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>none</source>
        <translation>无输出</translation>
    </message>
    <message>
        <source>other</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>normal</source>
        <translation>逆变供电</translation>
    </message>
    <message>
        <source>bypass</source>
        <translation>旁路供电</translation>
    </message>
    <message>
        <source>battery</source>
        <translation>电池供电</translation>
    </message>
    <message>
        <source>booster</source>
        <translation>升压供电</translation>
    </message>
    <message>
        <source>reducer</source>
        <translation>降压供电</translation>
    </message>
    <message>
        <source>Abnormal</source>
        <translation>异常</translation>
    </message>
</context>
</TS>
