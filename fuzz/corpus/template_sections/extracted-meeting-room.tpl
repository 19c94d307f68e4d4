[System]
DHCPclient=Disable
Mask=255.255.255.0
Gateway=127.0.1.254
Username=admin
Password=admin
Telnet_timeout=5 Mins
Telnet_option=Enable
IsSSH=Disable
[5GHz_WirelessSettings]
[2.4GHz_WirelessSettings]
Radio_Wave=Off
SSID=Meeting
SSID_Broadcast=Enable
Beacon_Interval=100
Rate=Auto
DTIM=1
11nChannel_Width=Auto 20/40 MHz
Channel=Auto
[5GHz_SecuritySettings]
[2.4GHz_SecuritySettings]
auth_type=Shared Key
wep_status=Enable
active_key_index=First
key1=0000000000
keytype=HEX
keysize=64 Bits
[5GHz_Filter]
[2.4GHz_Filter]
filter_mac_acl=Disable
[5GHz_MultiSSIDSettings]
[2.4GHz_MultiSSIDSettings]
Multi_Status=Disable
Multi_Status=Disable
