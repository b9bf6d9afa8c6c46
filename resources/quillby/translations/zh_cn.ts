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
    <name>IPSetDlg</name>
    <message>
        <source>Network Config</source>
        <translation>网络配置</translation>
    </message>
    <message>
        <source>IP Configuration</source>
        <translation>IP 配置</translation>
    </message>
    <message>
        <source>Obtain IP by DHCP</source>
        <translation>通过 DHCP 获取 IP</translation>
    </message>
    <message>
        <source>Use Following Static IP</source>
        <translation>使用下面的静态 IP</translation>
    </message>
    <message>
        <source>Network Setting</source>
        <translation>网络设置</translation>
    </message>
    <message>
        <source>IP:</source>
        <translation>IP：</translation>
    </message>
    <message>
        <source>Netmask:</source>
        <translation>子网掩码：</translation>
    </message>
    <message>
        <source>Gateway:</source>
        <translation>网关：</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>复位</translation>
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
        <source>Please enter valid data.</source>
        <translation>请输入有效的数据。</translation>
    </message>
    <message>
        <source>Attention</source>
        <translation>注意</translation>
    </message>
    <message>
        <source>The default gateway is not on the same network segment (subnet) that is defined by the IP address and subnet mask. Do you want to save this configuration?</source>
        <translation>默认网关不在 IP 地址和子网掩码所确定的网段（子网）内。是否保存此配置？</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Launch
Web   </source>
        <translation>打开
网页   </translation>
    </message>
    <message>
        <source>Network</source>
        <translation>网络</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>就绪</translation>
    </message>
    <message>
        <source>Get Adapter Error, Please checkup your system, Error Code : </source>
        <translation>获取网卡出错，请检查系统，错误代码：</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Can&apos;t find any PCI Network card .
Please check up your network setting</source>
        <translation>找不到任何 PCI 网卡。
请检查网络设置</translation>
    </message>
    <message>
        <source>searching...</source>
        <translation>正在搜索...</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>search done</source>
        <translation>搜索完成</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>PCI Network card information lost.
Please check up your network setting.</source>
        <translation>PCI 网卡信息丢失。
请检查网络设置。</translation>
    </message>
    <message>
        <source>Firmware: %1</source>
        <translation>固件：%1</translation>
    </message>
    <message>
        <source>Hardware: %1</source>
        <translation>硬件：%1</translation>
    </message>
    <message>
        <source>System Name: %1</source>
        <translation>系统名称：%1</translation>
    </message>
    <message>
        <source>Administrator: %1</source>
        <translation>管理员：%1</translation>
    </message>
    <message>
        <source>Location: %1</source>
        <translation>位置：%1</translation>
    </message>
    <message>
        <source>please select target device.</source>
        <translation>请选择目标设备。</translation>
    </message>
    <message>
        <source>Set IP</source>
        <translation>设置 IP</translation>
    </message>
    <message>
        <source>this device do not support SetIP</source>
        <translation>此设备不支持设置 IP</translation>
    </message>
    <message>
        <source>adapter index not found.</source>
        <translation>找不到网卡。</translation>
    </message>
    <message>
        <source>Operation timed out, Network Configuration has not change.</source>
        <translation>操作超时，网络配置未更改。</translation>
    </message>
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
    <message>
        <source>The firmware cannot be served, the card was not asked to update:
%1</source>
        <translation>无法提供固件，未通知卡升级：
%1</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Do you want to exit Quillby?</source>
        <translation>确定要退出 Quillby 吗？</translation>
    </message>
</context>
<context>
    <name>MyMiniFtpClient</name>
    <message>
        <source>RETR </source>
        <translation>RETR </translation>
    </message>
    <message>
        <source>the data connection was closed</source>
        <translation>数据连接已关闭</translation>
    </message>
    <message>
        <source>the file could not be read to its end</source>
        <translation>文件无法读到末尾</translation>
    </message>
    <message>
        <source>nothing acknowledged for %1 s</source>
        <translation>%1 秒内未收到任何确认</translation>
    </message>
    <message>
        <source>RETR %1 broke off after %2 of %3 bytes: %4</source>
        <translation>RETR %1 在 %3 字节中传送了 %2 字节后中断：%4</translation>
    </message>
    <message>
        <source>the control connection was closed</source>
        <translation>控制连接已关闭</translation>
    </message>
    <message>
        <source>RETR %1 broke off; how much of its %2 bytes arrived is unknown: %3</source>
        <translation>RETR %1 中断，其 %2 字节中已送达多少未知：%3</translation>
    </message>
</context>
<context>
    <name>MyMiniFtpServ</name>
    <message>
        <source>Refused a connection from %1: only %2 may connect during the update</source>
        <translation>已拒绝来自 %1 的连接：升级期间只允许 %2 连接</translation>
    </message>
    <message>
        <source>Refused a connection from %1 at hardware address %2: the card is %3</source>
        <translation>已拒绝来自 %1（硬件地址 %2）的连接：该卡的硬件地址是 %3</translation>
    </message>
    <message>
        <source>Refused a connection from %1: the card&apos;s address could not be checked (%2)</source>
        <translation>已拒绝来自 %1 的连接：无法核实该卡地址背后的硬件（%2）</translation>
    </message>
</context>
<context>
    <name>MyMiniFtpThread</name>
    <message>
        <source>Client connect at </source>
        <translation>客户端已连接：</translation>
    </message>
    <message>
        <source> disconnect</source>
        <translation> 已断开连接</translation>
    </message>
    <message>
        <source>Ftp Server not started: %1</source>
        <translation>FTP 服务器未启动：%1</translation>
    </message>
    <message>
        <source>Devices claiming the card&apos;s address cannot be watched: %1</source>
        <translation>无法监视冒用该卡地址的设备：%1</translation>
    </message>
    <message>
        <source>Hardware address %1 claims the card&apos;s address %2 (the card is %3); it is not answered</source>
        <translation>硬件地址 %1 冒用该卡的地址 %2（该卡的硬件地址是 %3），不予应答</translation>
    </message>
    <message>
        <source>The card&apos;s address %1 cannot be held at its hardware address: %2</source>
        <translation>无法将该卡的地址 %1 固定到其硬件地址：%2</translation>
    </message>
    <message>
        <source>The neighbour entry of %1 on %2 cannot be put back: %3</source>
        <translation>无法恢复 %2 上 %1 的邻居表项：%3</translation>
    </message>
    <message>
        <source>Ftp Server cannot listen on port %1: %2</source>
        <translation>FTP 服务器无法在端口 %1 上监听：%2</translation>
    </message>
    <message>
        <source>Ftp Server Start</source>
        <translation>FTP 服务器已启动</translation>
    </message>
    <message>
        <source>Ftp Server Stop</source>
        <translation>FTP 服务器已停止</translation>
    </message>
</context>
<context>
    <name>QObject</name>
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
    <name>ftpdlg</name>
    <message>
        <source>Another device claims the card&apos;s address %1, with hardware address %2, and is not served. While it holds that address the card may be unable to fetch its firmware: disconnect that device or give it another address, then close this window and upload again.</source>
        <translation>另一台设备以硬件地址 %2 声称使用卡的地址 %1，不予服务。该设备占用此地址期间，卡可能无法获取固件：请断开该设备的网络连接或为其更换地址，然后关闭此窗口并重新上传。</translation>
    </message>
    <message>
        <source>Address in use</source>
        <translation>地址被占用</translation>
    </message>
</context>
<context>
    <name>authDialog</name>
    <message>
        <source>User Authentification</source>
        <translation>用户认证</translation>
    </message>
    <message>
        <source>User name:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Please enter your user name and password for this SNMP card.</source>
        <translation>请输入此 SNMP 卡的用户名和密码。</translation>
    </message>
</context>
<context>
    <name>ftpdlg</name>
    <message>
        <source>Fireware Update</source>
        <translation>固件升级</translation>
    </message>
    <message>
        <source>Update File Location:</source>
        <translation>升级文件位置：</translation>
    </message>
    <message>
        <source>File Browser</source>
        <translation>文件浏览</translation>
    </message>
    <message>
        <source>Double Click To Select File:</source>
        <translation>双击选择文件：</translation>
    </message>
    <message>
        <source>Remote Browser</source>
        <translation>远程信息</translation>
    </message>
    <message>
        <source>Complated</source>
        <translation>已完成</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>上传</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Do not disconnect the network or turn
off the power while the firmware is 
being upgraded, to avoid unpredictable 
failures.</source>
        <translation>固件升级期间，
请勿断开网络，
也请勿关闭电源，
以免发生不可预料的故障。</translation>
    </message>
    <message>
        <source>The firmware file could not be copied to %1.</source>
        <translation>无法将固件文件复制到 %1。</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>正在上传...</translation>
    </message>
    <message>
        <source>Upgrading...</source>
        <translation>正在升级...</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>Upgrade has complated.</source>
        <translation>升级已完成。</translation>
    </message>
    <message>
        <source>Fireware upgrading, please wait</source>
        <translation>固件正在升级，请稍候</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>Upgrade has failed.</source>
        <translation>升级失败。</translation>
    </message>
    <message>
        <source>Upgrade has failed: the card did not receive the whole firmware file.
%1</source>
        <translation>升级失败：卡未收到完整的固件文件。
%1</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Program is already running.</source>
        <translation>程序已在运行。</translation>
    </message>
</context>
</TS>
